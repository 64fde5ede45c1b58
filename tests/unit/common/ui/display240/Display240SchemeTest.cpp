// The normal-resolution columns of the scheme tables.
#include "unit/common/ui/SchemeProbes.h"
