// Screenshot automation.
#include "lumora/desktop/shell/screenshot_automation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

#include "lumora/desktop/shell/desktop_handlers.h"

namespace Lumora {
namespace {

// Plays a screenshot script as a chain of timers in the event loop. The environment is read once
// into a shared Automation; the first timer saves a shot, and then either ends the run or starts
// the steps, each of which performs one item and arms the next until the final shots end the
// program. Pending timers keep the record alive, while its window pointer turns null with the
// window and stops the work. Items reach widgets through object names and events sent straight to
// them, without the window system.
struct Automation {
    QPointer<QWidget> window;
    QString first_path, final_path, clicks;
    int final_delay = 100, click_delay = 1;
    QStringList items;
    std::function<void(int)> step;
};

// The widget is rendered by itself, not copied from the screen, so windows covering it do not
// show. The path's suffix chooses the image format.
void save_shot(QWidget* widget, const QString& path) { widget->grab().save(path); }

// The automation's end is not a user's close: it leaves the event loop without the window's quit question.
void end_run() { QCoreApplication::exit(0); }

// The first descendant (whole subtree, child order) whose object name matches the segment.
QWidget* find_descendant(QWidget* from, const QString& segment) {
    // A trailing star matches by prefix: "Item*" finds "Item3", and a lone star takes the first
    // descendant of any name.
    const bool prefix = segment.endsWith(QLatin1Char('*'));
    const QString name = prefix ? segment.chopped(1) : segment;
    // The search begins below `from`, so a widget never matches its own segment.
    for (QWidget* child : from->findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively)) {
        if (prefix ? child->objectName().startsWith(name) : child->objectName() == name) return child;
    }
    return nullptr;
}

void take_final_screenshots(const std::shared_ptr<Automation>& a) {
    if (!a->window) return;
    save_shot(a->window, a->final_path);
    int number = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over before the number is taken, so the files count up from 0
        // without gaps.
        if (top == a->window || !top->isVisible()) continue;
        save_shot(top, other_window_shot_path(a->final_path, number++));
    }
    end_run();
}

void take_first_screenshot(const std::shared_ptr<Automation>& a) {
    if (!a->window) return;
    save_shot(a->window, a->first_path);
    // Without a final path the run ends here and the click items are not performed.
    if (a->final_path.isEmpty()) {
        end_run();
        return;
    }
    a->items = a->clicks.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The record stores this function, so a shared pointer captured in it would keep the record
    // alive forever through itself.
    std::weak_ptr<Automation> weak = a;
    a->step = [weak](int i) {
        auto self = weak.lock();
        if (!self || !self->window) return;
        // With two items and the default delays, the steps run at about 0, 1 and 2 milliseconds;
        // the third finds no item left and arms the final shots for 100 milliseconds later.
        if (i >= self->items.size()) {
            QTimer::singleShot(self->final_delay, self->window, [self] { take_final_screenshots(self); });
            return;
        }
        // The window intent's own name closes the main window as its title bar's close control and the
        // window manager do, question and all.
        if (self->items[i].trimmed() == QLatin1String("window:close"))
            self->window->close();
        else
            click_widget_by_path(self->items[i]);
        QTimer::singleShot(self->click_delay, self->window, [self, i] { self->step(i + 1); });
    };
    a->step(0);
}

}  // namespace

int automation_delay(const char* variable, int fallback) {
    const QByteArray text = qgetenv(variable);
    const long long value = leading_decimal(std::string_view(text.constData(), std::size_t(text.size())));
    // "250ms" gives 250, while "0", "-3" and "abc" give the fallback. leading_decimal's limit of
    // one billion keeps the cast within an int.
    return value >= 1 ? int(value) : fallback;
}

QString other_window_shot_path(const QString& final_path, int number) {
    // "out/final.png" with number 0 becomes "out/final.win0.png".
    const qsizetype dot = final_path.lastIndexOf(QLatin1Char('.'));
    return QStringLiteral("%1.win%2.png").arg(dot < 0 ? final_path : final_path.left(dot)).arg(number);
}

void click_widget_by_path(const QString& item) {
    // Only the first equals sign divides the item, so "Name=a=b" types "a=b". The path is trimmed,
    // but the value keeps its spaces.
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    const QString path = (equals < 0 ? item : item.left(equals)).trimmed();
    QStringList segments;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) segments << segment.trimmed();

    QWidget* target = nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    // An item with no path, such as "=text", goes to the first top-level window.
    if (segments.isEmpty()) {
        target = tops.isEmpty() ? nullptr : tops.first();
    } else {
        for (QWidget* top : tops) {
            QWidget* at = top;
            // Each segment searches the whole subtree of the previous match, so a path may skip
            // levels. Only the first match is followed; when a later segment is not below it, the
            // next window is tried.
            for (const QString& segment : segments) {
                at = find_descendant(at, segment);
                if (!at) break;
            }
            if (at) {
                target = at;
                break;
            }
        }
    }
    // An item that finds nothing is dropped without a message, and the script goes on to the next.
    if (!target) return;

    if (equals >= 0) {
        // The text replaces the editor's whole content, as a user's select-all and typing would; an empty
        // text deletes it.
        QWidget* editor = qobject_cast<QLineEdit*>(target);
        if (!editor) editor = qobject_cast<QTextEdit*>(target);
        if (!editor) editor = target->findChild<QLineEdit*>();
        // A line edit that is absent or hidden gives way to a visible text edit inside the target.
        if (auto* line = qobject_cast<QLineEdit*>(editor); !line || !line->isVisible()) {
            if (auto* text = target->findChild<QTextEdit*>(); text && text->isVisible()) editor = text;
        }
        if (!editor) return;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        if (auto* text = qobject_cast<QTextEdit*>(editor)) text->selectAll();
        const QString typed = item.mid(equals + 1);
        // One key press carries the entire text, which the editor inserts over the selection. For
        // an empty text the Delete key removes the selection instead.
        QKeyEvent key(QEvent::KeyPress, typed.isEmpty() ? Qt::Key_Delete : 0, Qt::NoModifier, typed);
        QApplication::sendEvent(editor, &key);
        return;
    }
    const QPointF local(5, 5);
    // The click is a single left press, with no release, five pixels in from the target's top left
    // corner.
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void arm_screenshot_automation(QWidget* main_window) {
    if (!qEnvironmentVariableIsSet("LUMORA_SHOT")) return;
    auto a = std::make_shared<Automation>();
    a->window = main_window;
    a->first_path = qEnvironmentVariable("LUMORA_SHOT");
    a->final_path = qEnvironmentVariable("LUMORA_SHOT2");
    // A variable that is set but empty gives no items, so the final shots follow without any
    // click.
    a->clicks = qEnvironmentVariableIsSet("LUMORA_CLICK") ? qEnvironmentVariable("LUMORA_CLICK") : QStringLiteral("Toggle");
    a->final_delay = automation_delay("LUMORA_SHOT2_DELAY", 100);
    a->click_delay = automation_delay("LUMORA_CLICK_DELAY", 1);
    QTimer::singleShot(automation_delay("LUMORA_SHOT_DELAY", 200), main_window, [a] { take_first_screenshot(a); });
}

}  // namespace Lumora

