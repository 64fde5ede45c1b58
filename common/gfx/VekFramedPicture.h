// A contact picture as the suite shows it: cut to its box, given the shape of a mask frame's rendered
// image as its alpha, and covered with a frame overlay.
#pragma once

#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"

// Makes target width x height from the centre of the picture (on black where it is smaller); the mask's
// white is opaque and its black transparent; without a mask the picture stays opaque. Either nine-grid
// may be unloaded.
HRESULT MakeFramedPicture(CVekSurface* target, const CVekSurface* picture, int width, int height,
                          CVekNineGrid* mask, CVekNineGrid* frame);
