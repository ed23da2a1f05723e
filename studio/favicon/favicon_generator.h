// The favicon set of a site, made from its logo: five PNG files and a favicon.ico, drawn with Qt.
// Needs a QGuiApplication; runs on the GUI thread.
#pragma once

#include "studio/config/favicon_hook.h"
#include "studio/favicon/favicon_install.h"

#include <QImage>

#include <string>
#include <vector>

class QColor;
class QSvgRenderer;

namespace Quillmark {

// Writes favicon-16x16.png, favicon-32x32.png, apple-touch-icon.png, android-chrome-192x192.png,
// android-chrome-512x512.png and favicon.ico into the output folder; "" on success, else the message of
// the first failure (a source or background that does not read creates no folder).
std::string generate_favicon_set(const FaviconRequest& request);

// An N x N image filled with the colour, the SVG (when given) or the raster image scaled to fit and centred.
QImage render_favicon_image(QSvgRenderer* svg, const QImage& raster, int size, const QColor& fill);

// An icon file whose entries hold the images PNG-compressed; true when it was written completely.
bool write_ico_file(const std::string& path, const std::vector<QImage>& images);

}  // namespace Quillmark
