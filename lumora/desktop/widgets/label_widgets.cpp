/*
 * Measures and paints text labels, and centres a child under a width limit. A one-line WrapLabel
 * reports a small minimum width to its layout, then cuts its text to the width it was given;
 * shown_text decides what remains, and both painting and the tooltip follow it. A wrapping label
 * leaves painting to QLabel and keeps its last measurements. MaxWidthContainer has no layout of
 * its own: it places the child in relayout and answers size questions from the child's hints, so
 * both must apply the same limit.
 */
#include "lumora/desktop/widgets/label_widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace Lumora {

WrapLabel::~WrapLabel() = default;

// The key of both caches: it gathers what the stored hint and height depend on, so a change to any
// of it forces a new measurement.
WrapLabel::Measure WrapLabel::measure() const {
    return Measure{text(), font(), contentsMargins(), margin(), wordWrap()};
}

QSize WrapLabel::sizeHint() const {
    if (!wordWrap()) {
        QSize hint = QLabel::sizeHint();
        if (squeezed_) hint.setWidth(minimumSizeHint().width());
        return hint;
    }
    // Polishing may change the font through a style sheet, so it has to come before the font is
    // measured.
    const_cast<WrapLabel*>(this)->ensurePolished();
    Measure now = measure();
    if (hint_.isValid() && now == hint_for_) return hint_;
    // Lines break only at the text's own newlines here, so the hint is the unwrapped size. Text of
    // 200x16 with contents margins of 4 and a margin of 2 gives 212x28.
    QSize extent = QFontMetrics(font()).size(0, text());
    QMargins margins = contentsMargins();
    hint_ = QSize(extent.width() + margins.left() + margins.right() + 2 * margin(),
                  extent.height() + margins.top() + margins.bottom() + 2 * margin());
    hint_for_ = std::move(now);
    return hint_;
}

int WrapLabel::readable_width() const {
    if (wordWrap() || text().isEmpty()) return 0;
    QFontMetrics metrics(font());
    // One pixel more than the start measures: eliding rounds differently and would drop a letter.
    const int start = metrics.horizontalAdvance(text().left(readable_start) + QChar(0x2026)) + 1;
    // A text such as "Hi" is narrower whole than with "…" added, so its own width is enough.
    return std::min(start, metrics.horizontalAdvance(text()));
}

QSize WrapLabel::minimumSizeHint() const {
    if (wordWrap() || text().isEmpty()) return QLabel::minimumSizeHint();
    QMargins margins = contentsMargins();
    // Squeezed, the text asks for no width and only the margins remain.
    const int text_width = squeezed_ ? 0 : readable_width();
    return QSize(text_width + margins.left() + margins.right() + 2 * margin(), QLabel::minimumSizeHint().height());
}

// Squeezed, the label leaves its row (and the spacing before it) and lends its whole text to the widget
// around it as that one's tooltip, since nothing of the label is left to point at.
void WrapLabel::set_squeezed(bool on) {
    if (squeezed_ == on) return;
    squeezed_ = on;
    setVisible(!on);
    updateGeometry();
    update_tooltip();
}

QString WrapLabel::shown_text() const {
    if (wordWrap()) return text();
    if (squeezed_) return QString();
    const QString whole = text();
    const QString shown = QFontMetrics(font()).elidedText(whole, Qt::ElideRight, contentsRect().width() - 2 * margin());
    if (shown == whole) return shown;
    // A lone "…" or one letter before it says nothing: below a readable start the label shows nothing
    // (its tooltip still holds the whole text).
    const qsizetype kept = shown.endsWith(QChar(0x2026)) ? shown.size() - 1 : shown.size();
    // "Settings" cut to "Se…" keeps 2 characters, fewer than 3, and shows nothing; "Set…" is
    // shown. For a two-letter text the bound drops to 2.
    return kept < std::min<qsizetype>(readable_start, whole.size()) ? QString() : shown;
}

void WrapLabel::paintEvent(QPaintEvent* event) {
    // QLabel does not elide, so only one-line plain text is painted here; rich text must go to
    // QLabel to be laid out.
    if (wordWrap() || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()),
                          palette(), isEnabled(), shown_text(), foregroundRole());
}

void WrapLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    update_tooltip();
}

void WrapLabel::update_tooltip() {
    if (wordWrap()) return;
    const QString shown = shown_text();
    setToolTip(shown == text() ? QString() : text());
    QWidget* host = parentWidget();
    if (!host) return;
    // The host's tooltip is taken only when it is empty or already lent by this label, so a
    // tooltip of the host's own survives. `lent_tooltip_` also lets a changed text refresh it, and
    // limits the clearing below to what was lent.
    if (squeezed_ && (lent_tooltip_ || host->toolTip().isEmpty())) {
        host->setToolTip(text());
        lent_tooltip_ = true;
    } else if (!squeezed_ && lent_tooltip_) {
        host->setToolTip(QString());
        lent_tooltip_ = false;
    }
}

int WrapLabel::heightForWidth(int width) const {
    Measure now = measure();
    // Only the last width is remembered; asking for two widths in turn measures each time.
    if (width == height_width_ && now == height_for_) return height_;
    height_ = QLabel::heightForWidth(width);
    height_width_ = width;
    height_for_ = std::move(now);
    return height_;
}

void apply_font_family(QFont& font, const std::string& family) {
    if (family.empty()) return;
    font.setFamily(QString::fromStdString(family));
    if (family == "monospace") font.setStyleHint(QFont::Monospace);
}

QFont::Weight font_weight_of(double weight) {
    // Zero and negative weights mean 400. A weight of 0.5 truncates to 0 and is raised to 1, while
    // 1200 drops to 1000.
    int w = weight > 0 ? int(weight) : 400;
    return QFont::Weight(std::clamp(w, 1, 1000));
}

// The label is returned without a parent, so the caller must give it one or delete it.
WrapLabel* make_wrap_label(const RenderNode& node, int default_pixel_size) {
    auto* label = new WrapLabel();
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(node.text));
    label->text_color = QString::fromStdString(node.props.text_color);
    QFont font = label->font();
    // Qt needs a pixel size above zero, so a size of 0.4, which truncates to 0, becomes 1.
    font.setPixelSize(node.props.font_size > 0 ? std::max(1, int(node.props.font_size)) : default_pixel_size);
    font.setWeight(font_weight_of(node.props.font_weight));
    apply_font_family(font, node.props.font_family);
    label->setFont(font);
    return label;
}

MaxWidthContainer::MaxWidthContainer(QWidget* contained, int width, QWidget* parent)
    : QWidget(parent), child(contained), max_width(width) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    child->setParent(this);
    child->installEventFilter(this);
    // Changing the parent hides a widget, so the child has to be shown again.
    child->show();
}

MaxWidthContainer::~MaxWidthContainer() = default;

void MaxWidthContainer::relayout() {
    if (!child) return;
    int w = std::min(width(), max_width);
    // With a limit of 300, a width of 500 puts the child at x 100, 300 wide; a width of 200 gives
    // it everything.
    child->setGeometry((width() - w) / 2, 0, w, height());
}

void MaxWidthContainer::set_capped(bool on) {
    capped = on;
    if (on) {
        setMaximumWidth(max_width);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    } else {
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    updateGeometry();
    relayout();
}

void MaxWidthContainer::set_max_width(int width) {
    max_width = width;
    // Uncapped, the limit binds the child alone and the container may still grow past it.
    if (capped) setMaximumWidth(max_width);
    updateGeometry();
    relayout();
}

// The released widget still has the container as its parent: the caller must move it elsewhere, or
// it is deleted along with the container.
QWidget* MaxWidthContainer::release_child() {
    QWidget* released = child;
    if (released) released->removeEventFilter(this);
    child = nullptr;
    return released;
}

bool MaxWidthContainer::eventFilter(QObject* watched, QEvent* event) {
    // With no layout here to react when the child's hints change, the request is passed on by
    // hand. The child still receives the event, since the filter returns false.
    if (watched == child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        relayout();
    }
    return false;
}

QSize MaxWidthContainer::sizeHint() const {
    if (!child) return QWidget::sizeHint();
    QSize hint = child->sizeHint();
    // A child hinting 500x20 under a limit of 300 wraps, so its height is asked for again at 300.
    // Without this the extra lines would have no room.
    if (max_width < hint.width() && child->hasHeightForWidth()) hint.setHeight(child->heightForWidth(max_width));
    hint.setWidth(capped ? max_width : std::min(hint.width(), max_width));
    return hint;
}

QSize MaxWidthContainer::minimumSizeHint() const {
    if (!child) return QWidget::minimumSizeHint();
    // Zero width lets the container shrink below what the child would like.
    return QSize(0, child->minimumSizeHint().height());
}

int MaxWidthContainer::heightForWidth(int width) const {
    // The same narrowing as in relayout, so the height answered matches the width the child really
    // gets.
    return child ? child->heightForWidth(std::min(width, max_width)) : QWidget::heightForWidth(width);
}

bool MaxWidthContainer::hasHeightForWidth() const { return child && child->hasHeightForWidth(); }

void MaxWidthContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void MaxWidthContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

}  // namespace Lumora
