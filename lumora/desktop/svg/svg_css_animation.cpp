// The style elements' CSS as animation tracks, in three passes over the gathered style sheet: the keyframes
// blocks are read, then cut out, and what is left is read rule by rule. Every pattern is matched so that the
// cost stays linear in the style sheet: braces are paired once up front, and rule matches start only where a
// run of text between braces starts.
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "lumora/desktop/svg/svg_css_animation.h"
#include "lumora/desktop/svg/svg_path.h"
#include "lumora/desktop/svg/svg_regex.h"
#include "lumora/desktop/svg/svg_values.h"

namespace Lumora {
namespace {

// What frames need of one keyframe's declarations, worked out once per block: one block serves every offset
// of its selector list.
struct KeyframeValues {
    std::optional<std::vector<double>> transform;  // the six matrix numbers
    std::optional<double> opacity;
    std::optional<double> distance;  // offset-distance as a fraction
    TimingFunction timing;
};

struct Keyframe {
    double offset = 0;
    std::shared_ptr<const KeyframeValues> values;
};

using KeyframesTable = std::map<std::string, std::vector<Keyframe>>;

// Track templates of one keyframes name; a track needs at least two keys.
struct NameTracks {
    std::optional<AnimationTrack> transform, opacity, motion;
};

// Stops a style sheet whose rules each select many elements from growing tracks with the product of the two.
constexpr std::size_t MAX_CSS_KEYS = std::size_t(1) << 18;

const QRegularExpression& keyframes_pattern() {
    static const QRegularExpression pattern(QStringLiteral("@(?:-webkit-)?keyframes\\s+([A-Za-z_][\\w-]*)\\s*\\{"));
    return pattern;
}

// "([^{}]+)\{([^{}]*)\}", matched only where a run between braces starts: a match can start nowhere else,
// and trying every position of a long run that is not followed by a rule would cost the square of its length.
const QRegularExpression& rule_pattern() {
    static const QRegularExpression pattern(QStringLiteral("(?<![^{}])([^{}]+)\\{([^{}]*)\\}"));
    return pattern;
}

// For each "{", the index of the "}" that closes it by counting braces, or -1.
std::vector<qsizetype> pair_braces(const QString& css) {
    std::vector<qsizetype> closing(static_cast<std::size_t>(css.size()), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css[i] == QLatin1Char('{')) {
            open.push_back(i);
        } else if (css[i] == QLatin1Char('}') && !open.empty()) {
            closing[static_cast<std::size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    return closing;
}

std::string utf8(QStringView text) { return text.toString().toStdString(); }

const std::string* property(const DeclarationBlock& block, const std::string& name) {
    auto it = block.properties.find(name);
    return it == block.properties.end() ? nullptr : &it->second;
}

double percent_fraction(std::string value) {
    value.erase(std::remove(value.begin(), value.end(), '%'), value.end());
    return read_c_number(value) / 100;
}

std::shared_ptr<const KeyframeValues> keyframe_values(const DeclarationBlock& block) {
    auto values = std::make_shared<KeyframeValues>();
    if (const std::string* transform = property(block, "transform")) {
        const AffineMatrix m = parse_svg_transform_list(*transform);
        values->transform = std::vector<double>{m.a, m.b, m.c, m.d, m.e, m.f};
    }
    if (const std::string* opacity = property(block, "opacity")) values->opacity = read_c_number(*opacity);
    if (const std::string* distance = property(block, "offset-distance")) values->distance = percent_fraction(*distance);
    values->timing = parse_timing_function(block.timing_function);
    return values;
}

// Pass 1. A keyframes block written inside another one is part of that block's body and is not read again
// on its own: rereading nested bodies would cost the square of the nesting depth.
KeyframesTable read_keyframes(const QString& css, const std::vector<qsizetype>& closing) {
    KeyframesTable table;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch match = match_from(keyframes_pattern(), css, from);
        if (!match.hasMatch()) break;
        const qsizetype brace = match.capturedEnd() - 1;
        const qsizetype close = closing[static_cast<std::size_t>(brace)];
        if (close < 0) {
            from = match.capturedEnd();
            continue;
        }
        const QStringView body = QStringView(css).mid(brace + 1, close - brace - 1);
        std::vector<Keyframe> keyframes;
        for (auto it = match_all(rule_pattern(), body); it.hasNext();) {
            const QRegularExpressionMatch rule = it.next();
            const auto values = keyframe_values(parse_declaration_block(utf8(rule.capturedView(2))));
            for (double offset : parse_keyframe_selector(utf8(rule.capturedView(1))))
                keyframes.push_back(Keyframe{offset, values});
        }
        if (!keyframes.empty()) table[match.captured(1).toStdString()] = std::move(keyframes);
        from = close + 1;
    }
    return table;
}

// Pass 2: the style sheet with every keyframes block cut out, the first match each time, until none is left
// or a block has no closing brace. Cutting a block can join the text before it with the text after it into a
// new match; such a match can only start at the last "@" before the cut, so only that one is tried again.
// Cut blocks are balanced, so the braces keep their pairs from the original text.
QString strip_keyframes(const QString& css, const std::vector<qsizetype>& closing) {
    QString kept;
    std::vector<qsizetype> ats;  // the "@" positions of kept, so the last one is found without a search
    auto keep = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (css[i] == QLatin1Char('@')) ats.push_back(kept.size() + i - from);
        kept += QStringView(css).mid(from, to - from);
    };
    qsizetype pos = 0;
    qsizetype dead = -1;  // a last "@" of kept that can no longer start a match
    while (true) {
        const qsizetype at = ats.empty() ? -1 : ats.back();
        if (at >= 0 && at != dead) {
            qsizetype brace = pos;
            while (brace < css.size() && css[brace] != QLatin1Char('{') && css[brace] != QLatin1Char('@')) ++brace;
            if (brace < css.size() && css[brace] == QLatin1Char('{')) {
                QString probe = kept.mid(at);
                probe += QStringView(css).mid(pos, brace - pos + 1);
                if (match_from(keyframes_pattern(), probe, 0, true).hasMatch()) {
                    const qsizetype close = closing[static_cast<std::size_t>(brace)];
                    if (close < 0) break;
                    kept.truncate(at);
                    ats.pop_back();
                    pos = close + 1;
                    continue;
                }
                dead = at;
            }
        }
        const QRegularExpressionMatch match = match_from(keyframes_pattern(), css, pos);
        if (!match.hasMatch()) break;
        const qsizetype close = closing[static_cast<std::size_t>(match.capturedEnd() - 1)];
        if (close < 0) break;
        keep(pos, match.capturedStart());
        pos = close + 1;
    }
    kept += QStringView(css).mid(pos);
    return kept;
}

// Entries sorted by offset (NaN last, equal offsets in written order) with the first n-1 timing functions in
// written order; no track with fewer than two entries.
std::optional<AnimationTrack> keyed_track(const std::vector<Keyframe>& keyframes, TrackKind kind,
                                          std::optional<std::vector<double>> (*value_of)(const KeyframeValues&)) {
    struct Entry {
        double offset;
        std::vector<double> value;
    };
    std::vector<Entry> entries;
    std::vector<TimingFunction> timings;
    for (const Keyframe& keyframe : keyframes) {
        std::optional<std::vector<double>> value = value_of(*keyframe.values);
        if (!value) continue;
        entries.push_back(Entry{keyframe.offset, std::move(*value)});
        timings.push_back(keyframe.values->timing);
    }
    if (entries.size() < 2) return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) {
        return !std::isnan(l.offset) && (std::isnan(r.offset) || l.offset < r.offset);
    });
    AnimationTrack track;
    track.kind = kind;
    for (Entry& entry : entries) {
        track.times.push_back(entry.offset);
        track.values.push_back(std::move(entry.value));
    }
    timings.resize(entries.size() - 1);
    track.timings = std::move(timings);
    return track;
}

NameTracks name_tracks(const std::vector<Keyframe>& keyframes) {
    NameTracks tracks;
    tracks.transform = keyed_track(keyframes, TrackKind::Matrix, [](const KeyframeValues& v) { return v.transform; });
    tracks.opacity = keyed_track(keyframes, TrackKind::Opacity, [](const KeyframeValues& v) {
        return v.opacity ? std::optional<std::vector<double>>(std::vector<double>{*v.opacity}) : std::nullopt;
    });
    tracks.motion = keyed_track(keyframes, TrackKind::Motion, [](const KeyframeValues& v) {
        return v.distance ? std::optional<std::vector<double>>(std::vector<double>{*v.distance}) : std::nullopt;
    });
    return tracks;
}

struct Animation {
    std::string name;
    double duration_ms = 1000;
    bool repeat = false;
};

Animation rule_animation(const DeclarationBlock& block, const KeyframesTable& table) {
    static const QRegularExpression time_token(QStringLiteral("\\A\\d*\\.?\\d+(?:ms|s)\\z"));
    Animation animation;
    bool has_duration = false;
    if (const std::string* name = property(block, "animation-name")) animation.name = *name;
    if (const std::string* duration = property(block, "animation-duration")) {
        animation.duration_ms = parse_duration_ms(*duration);
        has_duration = true;
    }
    if (const std::string* count = property(block, "animation-iteration-count")) animation.repeat = *count == "infinite";
    const std::string* shorthand = property(block, "animation");
    if (!shorthand) shorthand = property(block, "-webkit-animation");
    if (!shorthand) return animation;
    for (std::string_view token : split_trimmed(*shorthand, ' ')) {
        if (token == "infinite") {
            animation.repeat = true;
        } else if (table.count(std::string(token))) {
            animation.name = std::string(token);
        } else if (!has_duration && match_from(time_token, QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size())))
                                        .hasMatch()) {
            animation.duration_ms = parse_duration_ms(token);
            has_duration = true;
        }
    }
    return animation;
}

// The path of "offset-path: path('...')", quoted or not.
std::vector<PathPoint> offset_path(const DeclarationBlock& block) {
    const std::string* value = property(block, "offset-path");
    if (!value) return {};
    const std::size_t open = value->find('('), close = value->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string_view inner = trim_whitespace(std::string_view(*value).substr(open + 1, close - open - 1));
    if (inner.size() > 1 && (inner.front() == '\'' || inner.front() == '"')) inner = inner.substr(1, inner.size() - 2);
    return parse_svg_path_data(inner);
}

class RuleReader {
public:
    RuleReader(SvgModel& model, const KeyframesTable& table) : model_(model), table_(table), index_(model.elements) {}

    // False once the key budget is spent: no later rule can add a track.
    bool read(QStringView selector_text, QStringView declarations) {
        const std::vector<int> selected = select_elements(index_, utf8(selector_text));
        if (selected.empty()) return true;
        const DeclarationBlock block = parse_declaration_block(utf8(declarations));
        const Animation animation = rule_animation(block, table_);
        own_transform(block, selected);
        const NameTracks* named = tracks_of(animation.name);
        if (!named) return keys_ < MAX_CSS_KEYS;
        if (named->motion) {
            std::vector<PathPoint> path = offset_path(block);
            if (!path.empty()) {
                AnimationTrack motion = *named->motion;
                motion.path = std::move(path);
                compute_path_lengths(motion);
                append(motion, animation, selected);
            }
        }
        if (named->transform) append(*named->transform, animation, selected);
        if (named->opacity) append(*named->opacity, animation, selected);
        return keys_ < MAX_CSS_KEYS;
    }

private:
    void own_transform(const DeclarationBlock& block, const std::vector<int>& selected) {
        const std::string* transform = property(block, "transform");
        if (!transform) return;
        AffineMatrix m = parse_svg_transform_list(*transform);
        if (const std::string* origin = property(block, "transform-origin")) {
            const std::vector<double> o = parse_number_list(*origin);
            if (o.size() >= 2)
                m = multiply_affine(multiply_affine(AffineMatrix{1, 0, 0, 1, o[0], o[1]}, m),
                                    AffineMatrix{1, 0, 0, 1, -o[0], -o[1]});
        }
        AnimationTrack fixed;
        fixed.kind = TrackKind::Matrix;
        fixed.times = {0, 1};
        fixed.values.assign(2, std::vector<double>{m.a, m.b, m.c, m.d, m.e, m.f});
        fixed.animated = false;
        for (int element : selected) {
            if (keys_ >= MAX_CSS_KEYS) return;
            fixed.element = element;
            model_.tracks.push_back(fixed);
            keys_ += fixed.times.size();
        }
    }

    void append(const AnimationTrack& keyed, const Animation& animation, const std::vector<int>& selected) {
        AnimationTrack track = keyed;
        track.duration_ms = animation.duration_ms;
        track.repeat = animation.repeat;
        for (int element : selected) {
            if (keys_ >= MAX_CSS_KEYS) return;
            track.element = element;
            model_.tracks.push_back(track);
            keys_ += track.times.size();
        }
    }

    const NameTracks* tracks_of(const std::string& name) {
        if (name.empty()) return nullptr;
        auto cached = cache_.find(name);
        if (cached != cache_.end()) return &cached->second;
        auto keyframes = table_.find(name);
        if (keyframes == table_.end()) return nullptr;
        return &cache_.emplace(name, name_tracks(keyframes->second)).first->second;
    }

    SvgModel& model_;
    const KeyframesTable& table_;
    const ElementIndex index_;
    std::map<std::string, NameTracks> cache_;
    std::size_t keys_ = 0;
};

}  // namespace

void parse_svg_css_animations(SvgModel& model) {
    std::string gathered;
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
        if (model.elements[i].name != "style") continue;
        gathered += model.elements[i].text;
        gathered += '\n';
        model.removed.push_back(static_cast<int>(i));
    }
    if (trim_whitespace(gathered).empty()) return;
    const QString css = QString::fromStdString(gathered);
    const std::vector<qsizetype> closing = pair_braces(css);
    const KeyframesTable table = read_keyframes(css, closing);
    const QString rules = strip_keyframes(css, closing);
    RuleReader reader(model, table);
    for (auto it = match_all(rule_pattern(), rules); it.hasNext();) {
        const QRegularExpressionMatch rule = it.next();
        if (!reader.read(rule.capturedView(1), rule.capturedView(2))) break;
    }
}

}  // namespace Lumora
