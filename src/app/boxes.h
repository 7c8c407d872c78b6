#pragma once

// The intro box shown at start-up and the about box of the Help menu.

#include "platform/platform.h"

namespace quilmora {

// Template "INIZIO": no title bar, system-modal, one OK button.
const platform::DialogTemplate& IntroBoxTemplate();
// Template 100, "Informazioni su Quilmora".
const platform::DialogTemplate& AboutBoxTemplate();

// Modal with no owner; returns when it is closed, whichever way.
void ShowIntroBox(platform::Platform& platform);
// Modal, owned by the main window; its result is ignored.
void ShowAboutBox(platform::Platform& platform, platform::WindowId mainWindow);

}  // namespace quilmora
