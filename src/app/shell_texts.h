#pragma once

// The names by which the desktop program knows itself, its menu commands and
// its resources.

namespace quilmora {

inline constexpr const char* kApplicationName =
    "Quilmora 1.0 - Crea deformazioni prospettiche di modelli 3D su modelli 3D.";
inline constexpr const char* kIconName = "StepIcon1";
// The help file as the program asks for it; the platform finds the document.
inline constexpr const char* kHelpFile = "quilmora.hlp";

// Command ids of menu 100.
inline constexpr int kCommandProject = 101;
inline constexpr int kCommandHelpIndex = 105;
inline constexpr int kCommandAbout = 106;
inline constexpr int kCommandPointListing = 107;
inline constexpr int kCommandLoadParameters = 108;
inline constexpr int kCommandCurveMode = 109;
inline constexpr int kCommandExportPicture = 110;
inline constexpr int kCommandTolerance = 111;
inline constexpr int kCommandFlatPicture = 112;
inline constexpr int kCommandFaces = 113;
inline constexpr int kCommandEntityLimit = 114;
inline constexpr int kCommandAim = 115;
inline constexpr int kCommandStraightView = 116;
inline constexpr int kCommandGuides = 120;
inline constexpr int kCommandHiddenLines = 117;
inline constexpr int kCommandExit = 24340;

}  // namespace quilmora
