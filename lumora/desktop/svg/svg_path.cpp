// Path data to polyline points.
#include "lumora/desktop/svg/svg_path.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>

#include "lumora/desktop/svg/svg_regex.h"
#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {
namespace {

// Turns path text into a flat list of command letters and numbers, then walks it with a current
// point and a pending command, appending points to one polyline. The pending command stays in
// force, so further groups of numbers repeat it without a new letter. Curves are sampled at even
// steps of their parameter, not of their length, which is why compute_path_lengths measures the
// finished points. All subpaths share the polyline, so a jump made by M counts towards its length.
struct Token {
    char command = 0;  // 0 for a number
    double number = 0;
};

std::vector<Token> path_tokens(std::string_view data) {
    // Numbers need no separator: "10-5" reads as 10 and -5, and "0.5.5" as 0.5 and .5. The
    // exponent belongs to the number, so "1e-3" is one token.
    static const QRegularExpression token(
        QStringLiteral("([MmLlHhVvCcQqZz])|(-?\\d*\\.?\\d+(?:[eE][-+]?\\d+)?)"));
    std::vector<Token> tokens;
    const QString subject = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size()));
    for (auto it = match_all(token, subject); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength(1) > 0)
            tokens.push_back(Token{static_cast<char>(match.captured(1).at(0).unicode()), 0});
        else
            tokens.push_back(Token{0, read_c_number(match.captured(2).toStdString())});
    }
    return tokens;
}

int group_size(char command) {
    switch (command) {
        case 'M': case 'm': case 'L': case 'l': return 2;
        case 'H': case 'h': case 'V': case 'v': return 1;
        case 'C': case 'c': return 6;
        case 'Q': case 'q': return 4;
        default: return 0;  // none yet, or after Z: a number has nothing to use it
    }
}

// The weights sum to 1 for any t; t = 0 gives p0, t = 1 gives p3, and t = 0.5 weighs the points
// 1/8, 3/8, 3/8, 1/8.
PathPoint cubic(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, double t) {
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

PathPoint quadratic(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, double t) {
    const double u = 1 - t;
    const double w0 = u * u, w1 = 2 * u * t, w2 = t * t;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y};
}

}  // namespace

std::vector<PathPoint> parse_svg_path_data(std::string_view data) {
    const std::vector<Token> tokens = path_tokens(data);
    std::vector<PathPoint> points;
    PathPoint current, subpath_start;
    char command = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        if (tokens[i].command) {
            command = tokens[i].command;
            ++i;
            // Z takes no numbers, so it acts as soon as its letter is read. It also moves the
            // current point, from which a following relative command is measured.
            if (command == 'Z' || command == 'z') {
                points.push_back(subpath_start);
                current = subpath_start;
            }
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(group_size(command));
        if (size == 0 || i + size > tokens.size()) break;
        double n[6] = {};
        bool complete = true;
        for (std::size_t k = 0; k < size; ++k) {
            if (tokens[i + k].command) complete = false;
            n[k] = tokens[i + k].number;
        }
        // A letter inside the group means numbers are missing; the points gathered so far are
        // kept.
        if (!complete) break;
        i += size;
        const bool relative = command >= 'a' && command <= 'z';
        // Fixed before the current point moves, so control points and end point of a relative
        // curve are all offset from the curve's start.
        const double dx = relative ? current.x : 0, dy = relative ? current.y : 0;
        switch (command) {
            case 'M': case 'm':
                current = subpath_start = {n[0] + dx, n[1] + dy};
                points.push_back(current);
                // Further pairs after a move are lines: "m 5 5 5 0" from the origin gives (5,5),
                // then (10,5).
                command = relative ? 'l' : 'L';
                break;
            case 'L': case 'l':
                current = {n[0] + dx, n[1] + dy};
                points.push_back(current);
                break;
            case 'H': case 'h':
                current = {n[0] + dx, current.y};
                points.push_back(current);
                break;
            case 'V': case 'v':
                current = {current.x, n[0] + dy};
                points.push_back(current);
                break;
            case 'C': case 'c': {
                const PathPoint p0 = current, p1{n[0] + dx, n[1] + dy}, p2{n[2] + dx, n[3] + dy}, p3{n[4] + dx, n[5] + dy};
                // Starts at k = 1 because k = 0 would give p0, the current point, again; k = 16
                // gives t = 1 and lands on p3.
                for (int k = 1; k <= 16; ++k) points.push_back(cubic(p0, p1, p2, p3, k / 16.0));
                current = p3;
                break;
            }
            default: {  // Q, q
                const PathPoint p0 = current, p1{n[0] + dx, n[1] + dy}, p2{n[2] + dx, n[3] + dy};
                for (int k = 1; k <= 16; ++k) points.push_back(quadratic(p0, p1, p2, k / 16.0));
                current = p2;
                break;
            }
        }
    }
    return points;
}

void compute_path_lengths(AnimationTrack& track) {
    // The first entry stays 0 and an empty path gives no entries. The points (0,0), (3,4), (3,10)
    // give 0, 5, 11.
    track.path_lengths.assign(track.path.size(), 0.0);
    for (std::size_t i = 1; i < track.path.size(); ++i) {
        const double dx = track.path[i].x - track.path[i - 1].x, dy = track.path[i].y - track.path[i - 1].y;
        track.path_lengths[i] = track.path_lengths[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
}

}  // namespace Lumora
