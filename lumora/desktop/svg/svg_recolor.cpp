// Recolouring of SVG text.
#include "lumora/desktop/svg/svg_recolor.h"

#include <QRegularExpression>
#include <QStringView>
#include <algorithm>

#include "lumora/desktop/svg/svg_regex.h"

namespace Lumora {
namespace {


struct Patterns {
    QRegularExpression exclusion{QStringLiteral("<!--\\s*exclude\\s*=\\s*\"([^\"]+)\"\\s*-->")};
    QRegularExpression shape{QStringLiteral("<(path|circle|rect|ellipse)\\b[^>]*>")};
    QRegularExpression id{QStringLiteral("id\\s*=\\s*\"([^\"]*)\"")};
    QRegularExpression fill{QStringLiteral("fill\\s*=\\s*\"([^\"]*)\"")};
    QRegularExpression gradient_fill{QStringLiteral("fill\\s*[:=]\\s*\"?\\s*url\\(\\s*#([^)\\s]+)")};
    // A gradient element, "<(?:linear|radial)Gradient\b[^>]*\bid\s*=\s*"([^"]*)"[^>]*>.*?</(?:linear|radial)Gradient>"
    // matched across line breaks, in three parts: the start of its tag, the tag with its id, its closing tag.
    QRegularExpression gradient_start{QStringLiteral("<(?:linear|radial)Gradient\\b")};
    QRegularExpression gradient_tag{QStringLiteral("<(?:linear|radial)Gradient\\b[^>]*\\bid\\s*=\\s*\"([^\"]*)\"[^>]*>")};
    QRegularExpression gradient_end{QStringLiteral("</(?:linear|radial)Gradient>")};
    QRegularExpression stop_style{QStringLiteral("(stop-color\\s*:\\s*)([^;\"']+)")};
    QRegularExpression stop_attribute{QStringLiteral("(stop-color\\s*=\\s*\")([^\"]*)(\")")};
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

// Every match's capture 2 replaced by the colour.
QString replace_second_capture(QStringView text, const QRegularExpression& re, const QString& color) {
    QString out;
    qsizetype copied = 0;
    for (auto it = match_all(re, text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(copied, m.capturedStart(2) - copied);
        out += color;
        copied = m.capturedEnd(2);
    }
    out += text.mid(copied);
    return out;
}

}  // namespace

QByteArray recolor_svg(const QString& svg, const std::string& color) {
    // Lone surrogates would break the matcher's assumptions; a round trip through UTF-8 replaces them.
    if (!svg.isValidUtf16()) return recolor_svg(QString::fromUtf8(svg.toUtf8()), color);
    const Patterns& p = patterns();
    const QString paint = QString::fromStdString(color);
    QSet<QString> excluded;
    for (auto it = match_all(p.exclusion, svg); it.hasNext();)
        for (const QString& id : it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) excluded.insert(id);

    // A shape tag ends at a ">": the text after the last one can hold no match, and leaving it out keeps a
    // run of unclosed tags from being scanned to the end once per tag.
    const QStringView tags = QStringView(svg).left(svg.lastIndexOf(QLatin1Char('>')) + 1);
    QString out;
    out.reserve(svg.size());
    QSet<QString> gradients;
    qsizetype copied = 0;
    for (auto it = match_all(p.shape, tags); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(svg).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const QStringView tag = match.capturedView();
        const QRegularExpressionMatch id = match_from(p.id, tag);
        if (id.hasMatch() && id.capturedLength(1) > 0 && excluded.contains(id.captured(1))) {
            out += tag;
            continue;
        }
        const QRegularExpressionMatch gradient = match_from(p.gradient_fill, tag);
        if (gradient.hasMatch()) {
            gradients.insert(gradient.captured(1));
            out += tag;
            continue;
        }
        const QRegularExpressionMatch fill = match_from(p.fill, tag);
        if (fill.hasMatch() && fill.captured(1) != QLatin1String("none") && !paint.isEmpty()) {
            out += tag.left(fill.capturedStart());
            out += QLatin1String("fill=\"") + paint + QLatin1Char('"');
            out += tag.mid(fill.capturedEnd());
        } else {
            out += tag;
        }
    }
    out += QStringView(svg).mid(copied);
    if (!gradients.isEmpty() && !paint.isEmpty()) out = recolor_svg_gradients(out, gradients, paint);
    return out.toUtf8();
}

// The gradient elements are walked by their start tags: a start tag without an id pattern before its ">"
// cannot start a match, and neither can another start tag before that ">", so each tag is tried once and a
// text of unclosed or id-less gradients stays linear. An element runs to the nearest closing tag after its
// start tag; without one, no later element can close either.
QString recolor_svg_gradients(const QString& svg, const QSet<QString>& ids, const QString& color) {
    const Patterns& p = patterns();
    QString out;
    out.reserve(svg.size());
    qsizetype copied = 0, from = 0;
    while (true) {
        const QRegularExpressionMatch start = match_from(p.gradient_start, svg, from);
        if (!start.hasMatch()) break;
        const qsizetype tag_start = start.capturedStart();
        const qsizetype tag_end = svg.indexOf(QLatin1Char('>'), tag_start);
        if (tag_end < 0) break;
        const QRegularExpressionMatch tag =
            match_from(p.gradient_tag, QStringView(svg).mid(tag_start, tag_end + 1 - tag_start), 0, true);
        if (!tag.hasMatch()) {
            from = tag_end + 1;
            continue;
        }
        const QRegularExpressionMatch close = match_from(p.gradient_end, svg, tag_end + 1);
        if (!close.hasMatch()) break;
        const QStringView element = QStringView(svg).mid(tag_start, close.capturedEnd() - tag_start);
        out += QStringView(svg).mid(copied, tag_start - copied);
        if (ids.contains(tag.captured(1))) {
            out += replace_second_capture(replace_second_capture(element, p.stop_style, color), p.stop_attribute, color);
        } else {
            out += element;
        }
        copied = from = close.capturedEnd();
    }
    out += QStringView(svg).mid(copied);
    return out;
}

}  // namespace Lumora
