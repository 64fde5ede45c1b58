/*
 * Registers the phone services once per process: the contacts application and media player classes
 * for COM creation, and the ringer start and stop functions as entries 84 and 86 of
 * \windows\ossvcs.dll.
 */
#include "com/ComClasses.h"
#include "kernel/Modules.h"
#include "phone/MediaPlayer.h"
#include "phone/PoomApplication.h"
#include "phone/Ringer.h"

namespace hs {

bool PhoneServicesRegistered() {
    // The static's initializer runs the registration on the first call only; later calls return
    // the stored true.
    static const bool registered = [] {
        RegisterComClass(CLSID_Application, &phone::PoomApplication::Create);
        RegisterComClass(CLSID_WindowsMediaPlayer, &phone::MediaPlayer::Create);
        RegisterPlatformModule(u"\\windows\\ossvcs.dll",
                               {{nullptr, 84, ExportProc(reinterpret_cast<void (*)()>(&phone::RingerStart))},
                                {nullptr, 86, ExportProc(reinterpret_cast<void (*)()>(&phone::RingerStop))}});
        return true;
    }();
    return registered;
}

}  // namespace hs
