#pragma once
// Registration of the framework's dialog and view types for stream loading and storing, under
// the fixed type numbers of objects/StreamRegistry.h: dialog, static text, button and frame.
namespace tv {

// Registers the four types; call once at start-up (again is harmless). False when a number
// is taken by another class.
[[nodiscard]] bool RegisterDialogTypes();

}  // namespace tv
