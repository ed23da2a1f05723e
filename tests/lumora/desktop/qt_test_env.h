// Helpers of the desktop widget and view tests: the event loop, pixels of grabbed widgets, and a folder
// of test icons and media.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

namespace qttest {

// Runs the event loop until the condition holds or the time is up; answers the condition.
bool wait_until(const std::function<bool()>& condition, int timeout_ms = 2000);
// Runs the event loop for the time given (pending deferred deletions included).
void pump(int ms = 0);

// A window is grabbed without its background, so that unpainted pixels stay transparent.
QImage grab_image(QWidget& widget);
QColor pixel(QWidget& widget, int x, int y);
// Colours equal within a tolerance per channel (antialiasing, gradients).
bool near(const QColor& a, const QColor& b, int tolerance = 8);

// The repository's framework assets.
std::string asset_root();

}  // namespace qttest
