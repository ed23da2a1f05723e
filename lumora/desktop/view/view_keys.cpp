// The keyboard: focus moving in reading order, the dialogs' Escape and Enter, the window's shortcuts,
// and the hover state under the pointer.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QTextEdit>
#include <algorithm>
#include <set>

#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/guard.h"

namespace Lumora {

namespace {

// Whether Tab reaches the control. One the model shows disabled is passed over (the box of a combo or an
// editor holds the state); `disabled_too` counts the buttons among them all the same (a disabled field or
// list has no focus policy then).
bool takes_tab_focus(QWidget* widget, bool disabled_too) {
    if (!(widget->focusPolicy() & Qt::TabFocus)) return false;
    for (QWidget* up = widget; up && !disabled_too; up = up->parentWidget())
        if (auto* box = dynamic_cast<VBoxWidget*>(up)) {
            if (box->props.disabled) return false;
            break;
        }
    // A scroll area scrolls with the wheel; only an editable text area is a control.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        auto* text = qobject_cast<QTextEdit*>(area);
        return text && !text->isReadOnly();
    }
    return true;
}

// The child widgets in the order their layout places them, then those it does not place.
std::vector<QWidget*> ordered_children(QWidget* widget) {
    std::vector<QWidget*> order;
    if (QLayout* layout = widget->layout()) order = placed_widgets(layout);
    std::set<QWidget*> placed(order.begin(), order.end());
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !placed.count(w)) order.push_back(w);
    }
    std::erase_if(order, [widget](QWidget* w) { return w->parentWidget() != widget || w->isWindow(); });
    return order;
}

void collect_controls(QWidget* widget, QWidget* top, bool disabled_too, std::vector<QWidget*>& out) {
    for (QWidget* child : ordered_children(widget)) {
        if (!child->isVisibleTo(top) || !child->isEnabled()) continue;
        if (takes_tab_focus(child, disabled_too)) out.push_back(child);
        collect_controls(child, top, disabled_too, out);
    }
}

std::vector<QWidget*> controls_in_reading_order(QWidget* top, bool disabled_too) {
    std::vector<QWidget*> chain;
    if (top) collect_controls(top, top, disabled_too, chain);
    return chain;
}

// Scrolls every scroll area around the widget so that it is in view.
void bring_into_view(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget, 8, 8);
}

bool plain_or_shift(const QKeyEvent& event) {
    return (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

// The view's filter on the application's events: key presses meant for its windows.
class KeyRules : public QObject {
public:
    using Rule = std::function<bool(QWidget& target, const QKeyEvent& event)>;
    KeyRules(Rule rule, QObject* parent) : QObject(parent), rule_(std::move(rule)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target) return false;
        bool handled = false;
        run_guarded("key", [&] { handled = rule_(*target, *static_cast<QKeyEvent*>(event)); });
        return handled;
    }

private:
    Rule rule_;
};

}  // namespace

std::vector<QWidget*> placed_widgets(QLayout* layout) {
    std::vector<QWidget*> out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            out.push_back(widget);
        } else if (QLayout* inner = item->layout()) {
            std::vector<QWidget*> nested = placed_widgets(inner);
            out.insert(out.end(), nested.begin(), nested.end());
        }
    }
    return out;
}

std::vector<QWidget*> focus_chain(QWidget* top) { return controls_in_reading_order(top, false); }

bool move_focus(QWidget* top, bool forward) {
    std::vector<QWidget*> chain = focus_chain(top);
    if (chain.empty()) return false;
    QWidget* current = top->focusWidget();
    auto at = std::find(chain.begin(), chain.end(), current);
    std::ptrdiff_t index = at == chain.end() ? (forward ? -1 : 0) : at - chain.begin();
    std::ptrdiff_t count = std::ptrdiff_t(chain.size());
    QWidget* next = chain[std::size_t(((index + (forward ? 1 : -1)) % count + count) % count)];
    focus_from_keyboard(*next, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    bring_into_view(next);
    return true;
}

void DesktopView::install_keyboard() {
    qApp->installEventFilter(
        new KeyRules([this](QWidget& target, const QKeyEvent& event) { return handle_key(target, event); }, root));
}

std::string DesktopView::path_of_widget(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const auto& [path, record] : nodes)
            if (record.widget == w || record.outer == w) return path;
    return {};
}

void DesktopView::press(QWidget* widget) {
    auto* box = dynamic_cast<VBoxWidget*>(widget);
    if (!box || !box->on_click || box->props.disabled) return;
    auto click = box->on_click;  // the handler may replace the callback while it runs
    click();
}

bool DesktopView::handle_key(QWidget& target, const QKeyEvent& event) {
    QWidget* window = target.window();
    std::string dialog_path;
    for (const auto& [path, pair] : modals)
        if (pair.first == window) dialog_path = path;
    if (window != root->window() && dialog_path.empty()) return false;

    // The focus a screen or question opened with shows its ring once a key is pressed.
    if (auto* box = dynamic_cast<VBoxWidget*>(&target); box && box->hasFocus() && !box->keyboard_focus) {
        box->keyboard_focus = true;
        box->update();
    }
    const int key = event.key();
    auto* text_area = qobject_cast<QTextEdit*>(&target);
    const bool in_text_area = text_area && !text_area->isReadOnly();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // A text area keeps its tabs; Ctrl+Tab leaves it.
        const bool ctrl = event.modifiers() & Qt::ControlModifier;
        if (in_text_area && !ctrl) return false;
        if (!ctrl && !plain_or_shift(event)) return false;
        prepare_focus_move();
        return move_focus(window, key == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier));
    }
    if (!dialog_path.empty()) {
        if (key == Qt::Key_Escape && plain_or_shift(event)) {
            close_dialog(dialog_path);
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain_or_shift(event)) {
            if (in_text_area) return false;
            auto* focused = dynamic_cast<VBoxWidget*>(&target);
            if (focused && focused->on_click) return false;  // the focused button presses itself
            // The last button, also when it is shown disabled: then Enter presses nothing, not another.
            QWidget* main = nullptr;
            for (QWidget* widget : controls_in_reading_order(window, true)) {
                auto* box = dynamic_cast<VBoxWidget*>(widget);
                if (box && box->on_click && !box->property("lumora_check").toBool()) main = box;
            }
            if (main) press(main);
            return true;
        }
    }
    if (event.modifiers() != Qt::ControlModifier) return false;
    const char* keys = key == Qt::Key_S   ? "Ctrl+S"
                       : key == Qt::Key_W ? "Ctrl+W"
                       : key == Qt::Key_Q ? "Ctrl+Q"
                       : key == Qt::Key_O ? "Ctrl+O"
                                          : nullptr;
    // Over a dialog only its own file editor saves; the window's shortcuts wait until it is closed.
    if (!keys || (!dialog_path.empty() && key != Qt::Key_S)) return false;
    if (dispatch_key(*app, keys, path_of_widget(&target))) {
        apply_render();
        return true;
    }
    if (key == Qt::Key_Q) {
        // Quitting is the title bar's close button, whatever that asks first.
        // VBoxWidget has no meta-object of its own, so findChildren<VBoxWidget*> would hand out every widget.
        for (QWidget* widget : root->findChildren<QWidget*>())
            if (auto* box = dynamic_cast<VBoxWidget*>(widget);
                box && box->props.intent == "window:close" && box->window() == root->window()) {
                press(box);
                return true;
            }
    }
    return true;
}

void DesktopView::hover(const std::string& path, bool inside) {
    // Siblings of a list share a path; one hover state would light them all.
    if (nodes.count(path) != 1) return;
    if (inside && !hovered_path.empty() && hovered_path != path) app->set_node_state(hovered_path, "Hover", false);
    if (!inside && hovered_path != path) return;
    app->set_node_state(path, "Hover", inside);
    hovered_path = inside ? path : std::string();
    schedule_refresh();
}

bool DesktopView::focus_first_control(const std::string& path) {
    DNode* record = find_record(path);
    QWidget* top = record ? (record->outer ? record->outer : record->widget) : nullptr;
    if (!top || !top->isVisible()) return false;
    std::vector<QWidget*> chain = focus_chain(top);
    if (chain.empty()) return false;
    focus_from_keyboard(*chain.front(), Qt::TabFocusReason);
    bring_into_view(chain.front());
    return true;
}

void DesktopView::close_dialog(const std::string& path) {
    DNode* exit = find_record(path + "/Titlebar/Exit Button");
    if (exit && exit->box && exit->box->on_click) {
        press(exit->box);
        return;
    }
    // A dialog without a close button still goes, so the window under it is never left dimmed.
    app->set_visible(path, false);
    apply_render();
}

void DesktopView::focus_first_field(QWidget* dialog) {
    std::vector<QWidget*> chain = focus_chain(dialog);
    for (QWidget* widget : chain)
        if (!dynamic_cast<VBoxWidget*>(widget) && !qobject_cast<QAbstractScrollArea*>(widget)) {
            focus_from_keyboard(*widget, Qt::TabFocusReason);
            return;
        }
    // No field: the main button, which Enter would press anyway.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (auto* box = dynamic_cast<VBoxWidget*>(*it); box && box->on_click) {
            focus_from_keyboard(*box, Qt::TabFocusReason);
            return;
        }
}

}  // namespace Lumora
