// Single-colour SVG artwork painted in the colour of the node that shows it: the fills of its basic shapes
// and the stops of the gradients they fill with, except shapes the artwork names in an exclusion comment
// (<!-- exclude="id1 id2" -->). Works on the text with regular expressions, not as XML.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <string>

namespace Lumora {

// The recoloured SVG as UTF-8; an empty colour leaves the text as it is.
QByteArray recolor_svg(const QString& svg, const std::string& color);

// Every stop colour of the linear and radial gradients whose ids are in the set, in style and attribute form.
QString recolor_svg_gradients(const QString& svg, const QSet<QString>& ids, const QString& color);

}  // namespace Lumora
