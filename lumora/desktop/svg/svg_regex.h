// Matching with Qt's regular expressions over texts known to be valid UTF-16 (made by QString::fromUtf8,
// or checked once on entry). Qt otherwise checks the whole subject again on every call, which makes a loop
// of matches from increasing offsets quadratic in the text.
#pragma once

#include <QRegularExpression>
#include <QStringView>

namespace Lumora {

inline QRegularExpressionMatch match_from(const QRegularExpression& re, QStringView subject, qsizetype offset = 0,
                                          bool anchored = false) {
    QRegularExpression::MatchOptions options = QRegularExpression::DontCheckSubjectStringMatchOption;
    if (anchored) options |= QRegularExpression::AnchorAtOffsetMatchOption;
    return re.match(subject, offset, QRegularExpression::NormalMatch, options);
}

inline QRegularExpressionMatchIterator match_all(const QRegularExpression& re, QStringView subject) {
    return re.globalMatch(subject, 0, QRegularExpression::NormalMatch,
                          QRegularExpression::DontCheckSubjectStringMatchOption);
}

}  // namespace Lumora
