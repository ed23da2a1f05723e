// Refreshes, the view's callbacks into the model, scrolling and the active video.
#include <QApplication>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

// Turns widget events into calls on the application and brings the outcome back to the screen: a
// click, or a scroll that swipe() reports as a change, is followed by apply_render(), while
// schedule_refresh() folds repeated requests into one render from the event loop. Scrolling also
// starts the video pass, which leaves at most one of the listed videos active. Both deferred
// passes clear their pending flag before they work, so a request made during the work queues
// another pass instead of being lost.
void DesktopView::schedule_refresh() {
    if (refresh_pending) return;
    refresh_pending = true;
    QTimer::singleShot(0, root, [this] {
        refresh_pending = false;
        apply_render();
    });
}

void DesktopView::sync_palette() {
    if (app->active_theme() == palette_theme) return;
    auto theme = app->themes().find(app->active_theme());
    // An unknown theme leaves palette_theme as it was, so the next call looks the name up again.
    if (theme == app->themes().end()) return;
    palette_theme = app->active_theme();
    auto colour = [&](const char* name, const char* fallback) {
        QColor c = parse_color(theme->second.colour(name));
        return c.isValid() ? c : QColor(fallback);
    };
    const QColor text = colour("Foreground", "#202020"), primary = colour("Primary", "#ffffff"),
                 secondary = colour("Secondary", "#f3f3f3"), tertiary = colour("Tertiary", "#e0e0e0");
    QColor muted = text;
    muted.setAlphaF(0.55);
    QPalette palette;
    // The three groups share their surfaces and differ in ink: disabled text is the foreground at
    // 55 % opacity, the same tone placeholders have in every group.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, primary);
        palette.setColor(group, QPalette::Base, secondary);
        palette.setColor(group, QPalette::AlternateBase, tertiary);
        palette.setColor(group, QPalette::Button, secondary);
        palette.setColor(group, QPalette::ToolTipBase, secondary);
        palette.setColor(group, QPalette::Highlight, tertiary);
        palette.setColor(group, QPalette::Light, tertiary);
        palette.setColor(group, QPalette::Midlight, tertiary);
        palette.setColor(group, QPalette::Mid, tertiary);
        palette.setColor(group, QPalette::Dark, secondary);
        palette.setColor(group, QPalette::Shadow, primary);
        const QColor ink = group == QPalette::Disabled ? muted : text;
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                         QPalette::ToolTipText, QPalette::HighlightedText, QPalette::BrightText})
            palette.setColor(group, role, ink);
        palette.setColor(group, QPalette::PlaceholderText, muted);
    }
    QApplication::setPalette(palette);
}

void DesktopView::click(const std::string& path) {
    dispatch_event(*app, path, "click");
    // A click of the mouse leaves the focus where the mouse put it; a press of a key moves it on.
    if (!VBoxWidget::pressed_from_keyboard) app->take_focus_request();
    apply_render();
}

void DesktopView::window_intent(const std::string& intent) {
    QWidget* window = root->window();
    if (!window) return;
    if (intent == "window:minimize")
        window->showMinimized();
    else if (intent == "window:maximize")
        window->isMaximized() ? window->showNormal() : window->showMaximized();
    else if (intent == "window:close")
        window->close();
}

// Works from the difference to the value last stored for the bar, so a move from 120 to 150 hands
// swipe() 30. The new value is stored before any other work, so a scroll signal raised by that
// work measures from the new position.
void DesktopView::on_scroll(QScrollBar* bar, int value) {
    auto known = scroll_positions.find(bar);
    int old = known == scroll_positions.end() ? 0 : known->second;
    scroll_positions[bar] = value;
    if (value == old) return;
    sync_long_lists();
    // While a floating bar is sliding, the movement is withheld from swipe(). It is not made up
    // later, because the stored position has already moved on.
    bool sliding = false;
    for (const auto& [path, r] : nodes)
        if (r.bar.floating && r.animating) sliding = true;
    if (!sliding) {
        bool changed = false;
        run_guarded("swipe", [&] { changed = app->swipe(double(value - old)); });
        if (changed) apply_render();
    }
    schedule_video_pass();
}

void DesktopView::schedule_video_pass() {
    if (video_pass_pending || videos.empty()) return;
    video_pass_pending = true;
    // Later scroll steps join the 50 ms wait rather than restart it, so the pass also runs in the
    // middle of a long scroll.
    QTimer::singleShot(50, root, [this] {
        video_pass_pending = false;
        update_active_video();
    });
}

void DesktopView::update_active_video() {
    VideoWidget* winner = nullptr;
    double best = 0;
    for (VideoWidget* video : videos) {
        if (!video->isVisible()) continue;
        // Video and viewport are both mapped to global coordinates, as they sit in different
        // parents and could not be compared otherwise.
        QRectF rect(QPointF(video->mapToGlobal(QPoint(0, 0))), QSizeF(video->size()));
        QRectF viewport;
        QWidget* ancestor = video->parentWidget();
        while (ancestor && !dynamic_cast<QScrollArea*>(ancestor)) ancestor = ancestor->parentWidget();
        if (auto* scroll = dynamic_cast<QScrollArea*>(ancestor)) {
            QWidget* port = scroll->viewport();
            viewport = QRectF(QPointF(port->mapToGlobal(QPoint(0, 0))), QSizeF(port->size()));
        } else if (QWidget* window = video->window()) {
            viewport = QRectF(QPointF(window->mapToGlobal(QPoint(0, 0))), QSizeF(window->size()));
        } else {
            continue;
        }
        if (viewport.isEmpty() || !viewport.intersects(rect)) continue;
        double distance = std::abs(rect.center().y() - viewport.center().y());
        // The nearest vertical centre wins: with the viewport's at 400, a video at 500 beats one
        // at 250. On a tie the earlier entry stays.
        if (!winner || distance < best) {
            winner = video;
            best = distance;
        }
    }
    // The copy keeps the loop's iterators valid if set_active() leads to a change of the list.
    // Without a winner every video is told to be inactive.
    std::vector<VideoWidget*> all = videos;
    for (VideoWidget* video : all) run_guarded("video pass", [&] { video->set_active(video == winner); });
}

}  // namespace Lumora
