#pragma once

// The icon theme that the program's pictures come from (Pictures::themed). A desktop names its
// theme; a session without one (a bare X server, a remote display) names none, or only the
// "hicolor" base theme, which holds no pictures of actions. There the common desktop theme
// "Adwaita" stands in when it is installed; where it is not, Qt's standard pictures are used.
namespace IconTheme {
void install();
} // namespace IconTheme
