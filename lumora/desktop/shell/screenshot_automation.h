// Drives the program without a user: with LUMORA_SHOT set, a screenshot of the main window shortly after
// start, then optional clicks or typing (LUMORA_CLICK), a final screenshot of every visible window
// (LUMORA_SHOT2), and quit. Widgets are found by their object names, the render nodes' names.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Lumora {

// Reads the automation variables and arms the first screenshot; nothing when LUMORA_SHOT is unset.
void arm_screenshot_automation(QWidget* main_window);

// One click item, "path" or "path=value", against the application's top-level windows.
void click_widget_by_path(const QString& item);

// A delay variable's value in milliseconds: its leading digits, or the default when it is unset, not a
// number or below 1.
int automation_delay(const char* variable, int fallback);

// Where the final screenshot of another window goes: the final path cut before its last "." (the whole
// path without one), ".win", the number and ".png".
QString other_window_shot_path(const QString& final_path, int number);

}  // namespace Lumora
