/*
 * Turns a site's logo into a set of PNG icons and one favicon.ico. The generator loads the source
 * once, as an SVG or a raster image, checks the background colour and creates the folder before it
 * draws anything. Each size is then drawn afresh from that source, not shrunk from a larger icon.
 * The ICO images are encoded in memory first, because the directory at the head of the file must
 * state their sizes and offsets. A failed step ends the run with its message, and files written
 * before it stay.
 */
#include "studio/favicon/favicon_generator.h"

#include "common/files.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdint>
#include <memory>

namespace Quillmark {

namespace {

struct PngIcon {
    const char* file_name;
    int size;
    // True paints the request's background behind the logo; false leaves the uncovered pixels
    // transparent.
    bool opaque;
};

constexpr PngIcon PNG_ICONS[] = {
    {"favicon-16x16.png", 16, false},          {"favicon-32x32.png", 32, false},
    {"apple-touch-icon.png", 180, true},       {"android-chrome-192x192.png", 192, true},
    {"android-chrome-512x512.png", 512, true},
};

constexpr int ICO_SIZES[] = {16, 32, 48};

QString from_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool ends_with_svg(const std::string& path) {
    return from_utf8(path).endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

// Low byte first, as the ICO format wants it: 0x0120 is written as 20 01.
void put_u16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put_u32(std::string& out, std::uint32_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

}  // namespace

void install_favicon_generator() { favicon_hook() = generate_favicon_set; }

QImage render_favicon_image(QSvgRenderer* svg, const QImage& raster, int size, const QColor& fill) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    const QSizeF source = svg ? QSizeF(svg->defaultSize()) : QSizeF(raster.size());
    // A source with a zero side has no ratio to scale by, so the result is the plain fill.
    if (source.isEmpty()) return image;
    // A 200 x 100 logo at size 32 becomes 32 x 16 and is drawn 8 pixels from the top.
    const QSizeF fitted = source.scaled(QSizeF(size, size), Qt::KeepAspectRatio);
    const QRectF target((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted.width(), fitted.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (svg) {
        svg->render(&painter, target);
    } else {
        painter.drawImage(target, raster);
    }
    return image;
}

bool write_ico_file(const std::string& path, const std::vector<QImage>& images) {
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return false;
        pngs.push_back(png);
    }
    std::string bytes;
    put_u16(bytes, 0);
    put_u16(bytes, 1);
    put_u16(bytes, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: three images give
    // 6 + 48 = 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int width = images[i].width();
        // The field is one byte, and the format reads 0 as 256. The same value serves as width and
        // height, so the images must be square.
        const char side = static_cast<char>(width < 256 ? width : 0);
        bytes += side;
        bytes += side;
        bytes += '\0';       // colour count
        bytes += '\0';       // reserved
        put_u16(bytes, 1);   // colour planes
        put_u16(bytes, 32);  // bits per pixel
        put_u32(bytes, static_cast<std::uint32_t>(pngs[i].size()));
        put_u32(bytes, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    // The data must follow in the order of the entries, since the offsets were summed in that
    // order.
    for (const QByteArray& png : pngs) bytes.append(png.constData(), static_cast<std::size_t>(png.size()));
    return replace_file_through_link(path, bytes);
}

std::string generate_favicon_set(const FaviconRequest& request) {
    std::unique_ptr<QSvgRenderer> svg;
    QImage raster;
    // The file's ending, in either case, picks the reader. An SVG also needs a valid default size,
    // from which its proportions are taken.
    if (ends_with_svg(request.source_path)) {
        svg = std::make_unique<QSvgRenderer>(from_utf8(request.source_path));
        if (!svg->isValid() || !svg->defaultSize().isValid())
            return "Could not read " + request.source_path + " as an SVG.";
    } else if (!raster.load(from_utf8(request.source_path)) || raster.isNull()) {
        return "Could not read " + request.source_path + " as an image.";
    }

    const std::string background = request.background.empty() ? "#ffffff" : request.background;
    const QColor fill = QColor::fromString(from_utf8(background));
    if (!fill.isValid()) return "Background \"" + request.background + "\" is not a valid color.";

    const QString folder = from_utf8(request.output_dir);
    if (!QDir().mkpath(folder)) return "Could not create " + request.output_dir + ".";

    for (const PngIcon& icon : PNG_ICONS) {
        QImage image = render_favicon_image(svg.get(), raster, icon.size, icon.opaque ? fill : QColor(Qt::transparent));
        if (!image.save(folder + QLatin1Char('/') + QLatin1String(icon.file_name)))
            return std::string("Could not write ") + icon.file_name + ".";
    }
    std::vector<QImage> entries;
    // The ICO entries stay transparent whatever background was asked for.
    for (int size : ICO_SIZES) entries.push_back(render_favicon_image(svg.get(), raster, size, Qt::transparent));
    if (!write_ico_file(request.output_dir + "/favicon.ico", entries)) return "Could not write favicon.ico.";
    return "";
}

}  // namespace Quillmark
