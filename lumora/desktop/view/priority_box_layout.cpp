// Box layouts whose children give way in order: shrink ranks first, then one-line labels squeezed out.
#include "lumora/desktop/view/priority_box_layout.h"

#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "lumora/desktop/widgets/label_widgets.h"

namespace Lumora {

namespace {

// The outer widget of a child with a "Layout.Shrink" carries it: its rank in giving way.
const char* const shrink_rank = "lumoraShrink";

double rank_of(const QWidget& widget) {
    const QVariant rank = widget.property(shrink_rank);
    return rank.isValid() ? rank.toDouble() : 1.0;
}

bool is_row_layout(const QBoxLayout& box) {
    return box.direction() == QBoxLayout::LeftToRight || box.direction() == QBoxLayout::RightToLeft;
}

// Whether the box places more than one child (its end stretches and hidden children not counted).
bool holds_several(const QBoxLayout& box) {
    int placed = 0;
    for (int i = 0; i < box.count() && placed < 2; ++i)
        if (!box.itemAt(i)->isEmpty()) ++placed;
    return placed > 1;
}

// Whether the label's minimum adds straight into the minimum of `item`: every box between them is a
// row, or holds nothing beside it.
bool sums_into(const QWidget& label, const QWidget* item) {
    for (const QWidget* up = label.parentWidget(); up; up = up->parentWidget()) {
        auto* box = qobject_cast<QBoxLayout*>(up->layout());
        if (!box) return false;
        if (!is_row_layout(*box) && holds_several(*box)) return false;
        if (up == item) return true;
    }
    return false;
}

// Whether the widget's width is a share of a row's: it sits in a row, perhaps through wrappers of one child.
bool inside_row(const QWidget* widget) {
    for (const QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        auto* box = qobject_cast<QBoxLayout*>(up->layout());
        if (!box) return false;
        if (is_row_layout(*box)) return true;
        if (holds_several(*box)) return false;
    }
    return false;
}

// A box layout that gives way in order when its room is short. Children give way by their shrink rank,
// the highest first (1 when not set): the children of one rank go from their natural length down to
// their minimum (which keeps a one-line label's readable start), then, in a row, their one-line labels
// are squeezed out from the row's end backwards. Until their rank's turn, children keep their natural
// length, so a rank of 0 gives way only when nothing else can.
class PriorityBoxLayout : public QBoxLayout {
public:
    using QBoxLayout::QBoxLayout;

    void setGeometry(const QRect& rect) override {
        // Showing or hiding a label lays its boxes out at once, this one among them: that pass only places.
        if (!settling_) {
            settling_ = true;
            settle(rect);
            for (auto& [label, squeezed] : changes_)
                if (label) label->set_squeezed(squeezed);
            changes_.clear();
            settling_ = false;
        }
        QBoxLayout::setGeometry(rect);
    }

private:
    struct Child {
        QWidget* widget;
        double rank;
        int natural;
        int minimum;
    };
    // A way of giving room: a rank let go from natural lengths (no label), or a label squeezed out.
    struct Step {
        double rank;
        bool squeeze;
        QPointer<WrapLabel> label;
        int freed;
    };

    // Every decision is worked out from hints that do not depend on the decisions themselves (size
    // policies, squeezed labels are accounted for by what they freed), so the next pass, which sees
    // their effect, settles on the same.
    void settle(const QRect& rect) {
        const bool row = is_row_layout(*this);
        auto length = [row](QSize size) { return row ? size.width() : size.height(); };
        const QMargins m = contentsMargins();
        const int room = row ? rect.width() - m.left() - m.right() : rect.height() - m.top() - m.bottom();
        const bool can_squeeze = row && !inside_row(parentWidget());

        // The plain case costs one look at each child's cached minimum.
        int plain = 0, shown = 0;
        bool ranked = false;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem* item = itemAt(i);
            if (item->isEmpty()) continue;
            ++shown;
            plain += length(item->minimumSize());
            if (QWidget* widget = item->widget()) ranked = ranked || widget->property(shrink_rank).isValid();
        }
        const int spacings = std::max(spacing(), 0) * std::max(shown - 1, 0);
        if (!ranked && steps_.empty() && (!can_squeeze || plain + spacings <= room)) return;

        std::vector<Child> children;
        std::vector<double> ranks;
        int needed = spacings;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem* item = itemAt(i);
            if (item->isEmpty()) continue;
            QWidget* widget = item->widget();
            if (!widget) {
                needed += length(item->minimumSize());
                continue;
            }
            const int explicit_min = length(widget->minimumSize());
            const int minimum = std::min(explicit_min > 0 ? explicit_min : length(widget->minimumSizeHint()),
                                         length(widget->maximumSize()));
            const int natural = std::clamp(length(widget->sizeHint()), minimum, std::max(minimum, length(widget->maximumSize())));
            children.push_back({widget, rank_of(*widget), natural, std::max(minimum, 0)});
            ranks.push_back(children.back().rank);
        }
        std::sort(ranks.begin(), ranks.end(), std::greater<>());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        if (ranks.empty()) return;
        auto let_go = [&](double rank) {
            if (rank == ranks.front()) return true;
            return std::any_of(steps_.begin(), steps_.end(), [rank](const Step& s) { return !s.squeeze && s.rank == rank; });
        };
        auto rank_room = [&](double rank) {
            int freed = 0;
            for (const Child& c : children)
                if (c.rank == rank) freed += c.natural - c.minimum;
            return freed;
        };
        // Steps of ranks no child has any more are forgotten; squeezed labels stay in the accounting.
        std::erase_if(steps_, [&](const Step& s) {
            if (s.squeeze) return false;
            return std::find(ranks.begin(), ranks.end(), s.rank) == ranks.end();
        });
        for (const Child& c : children) needed += let_go(c.rank) ? c.minimum : c.natural;

        // Undo the latest steps while the room allows them undone.
        while (!steps_.empty()) {
            Step& last = steps_.back();
            if (last.squeeze && (!last.label || !last.label->squeezed())) {
                steps_.pop_back();
                continue;
            }
            const int cost = last.squeeze ? last.freed : rank_room(last.rank);
            if (needed + cost > room) break;
            if (last.squeeze) changes_.emplace_back(last.label, false);
            needed += cost;
            steps_.pop_back();
        }
        // Take further steps while it is short.
        for (double rank : ranks) {
            if (needed <= room) break;
            if (!let_go(rank)) {
                needed -= rank_room(rank);
                steps_.push_back({rank, false, nullptr, 0});
            }
            if (can_squeeze && needed > room) needed = squeeze_labels(children, rank, room, needed);
        }

        for (const Child& c : children) {
            if (!c.widget->property(shrink_rank).isValid()) continue;
            QSizePolicy policy = c.widget->sizePolicy();
            const int now = row ? policy.horizontalPolicy() : policy.verticalPolicy();
            const int wanted = let_go(c.rank) ? now | QSizePolicy::ShrinkFlag : now & ~QSizePolicy::ShrinkFlag;
            if (now == wanted) continue;
            if (row)
                policy.setHorizontalPolicy(QSizePolicy::Policy(wanted));
            else
                policy.setVerticalPolicy(QSizePolicy::Policy(wanted));
            c.widget->setSizePolicy(policy);
        }
    }

    // Squeezes the one-line labels of the rank's children, from the row's end backwards, until the
    // row's minimum fits its room; answers that minimum.
    int squeeze_labels(const std::vector<Child>& children, double rank, int room, int needed) {
        for (auto child = children.rbegin(); child != children.rend() && needed > room; ++child) {
            if (child->rank != rank) continue;
            QWidget* item = child->widget;
            // Found as labels and told apart by their real type: the label class has no meta-object of its own.
            const QList<QLabel*> labels = item->findChildren<QLabel*>();
            for (auto at = labels.rbegin(); at != labels.rend() && needed > room; ++at) {
                auto* label = dynamic_cast<WrapLabel*>(*at);
                if (!label || label->wordWrap() || label->squeezed() || label->text().isEmpty() || !label->isVisibleTo(item))
                    continue;
                if (!sums_into(*label, item)) continue;
                // What leaving its row frees: its start and the spacing before it.
                auto* box = qobject_cast<QBoxLayout*>(label->parentWidget()->layout());
                const int freed = label->readable_width() + (holds_several(*box) ? std::max(box->spacing(), 0) : 0);
                needed -= freed;
                changes_.emplace_back(label, true);
                steps_.push_back({rank, true, label, freed});
            }
        }
        return needed;
    }

    std::vector<Step> steps_;
    std::vector<std::pair<QPointer<WrapLabel>, bool>> changes_;  // labels to squeeze or give back
    bool settling_ = false;
};

}  // namespace

QBoxLayout* make_priority_box_layout(QBoxLayout::Direction direction, QWidget* parent) {
    return new PriorityBoxLayout(direction, parent);
}

void mark_shrink(QWidget* outer, double shrink) {
    if (shrink >= 0)
        outer->setProperty(shrink_rank, shrink);
    else if (outer->property(shrink_rank).isValid())
        outer->setProperty(shrink_rank, QVariant());
}

}  // namespace Lumora
