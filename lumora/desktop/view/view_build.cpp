// Building the view: the root, one widget and record per node, subtrees and their place in the parent.
#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "lumora/core/diff.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/box_widget.h"
#include "lumora/desktop/widgets/combo_widget.h"
#include "lumora/desktop/widgets/editor_widget.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/icon_widget.h"
#include "lumora/desktop/widgets/label_widgets.h"
#include "lumora/desktop/widgets/markdown_widget.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/qr_widget.h"

namespace Lumora {

// Builds the widget tree for the model's rendered nodes and keeps one record per node, found by
// path or by serial number. build() makes the root, applies the first render and then hooks the
// root's and the model's callbacks to the view. For each node create_subtree() calls
// create_widget(), which adds the record and the widget, and then does the same for the children
// and places them in the parent's box. User input goes back to the model as events, followed by a
// render that is either immediate or scheduled. Parents must be made before their children,
// because placing and opacity read the parent's record.
DesktopView::DesktopView(VApp& model) : app(&model) {}

DesktopView::~DesktopView() = default;

// Hands out the root widget, not the view. The view lives on the heap, held by the root's
// callbacks, and deletes itself in tear_down(), so the caller owns just the widget and must keep
// the model alive longer than it.
QWidget* create_desktop_view(VApp& app) {
    auto* view = new DesktopView(app);
    return view->build();
}

QWidget* DesktopView::build() {
    root = new RootContainer();
    root_layout = new QVBoxLayout(root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    // The whole tree, also of a model an earlier view showed.
    app->forget_last_tree();
    apply_patches(app->render());
    sync_palette();
    // A focus asked for while the first tree was made is given once the window shows it.
    if (!app->focus_request().empty()) give_start_focus(app->take_focus_request(), 40);
    root->on_resize = [this](int width) {
        // The modals' widgets are fitted to the root by hand here; an entry may hold a null
        // widget, hence the test.
        for (auto& [path, pair] : modals)
            if (pair.second) pair.second->setGeometry(root->rect());
        // Both sizes are stored before they are tested: written as one || expression, a changed
        // width would keep the new height from reaching the model.
        bool wide = app->set_window_width(width);
        bool tall = app->set_window_height(root->height());
        if (wide || tall) apply_render();
        layout_floats();
        schedule_list_sync();
    };
    root->on_maximized = [this](bool maximized) {
        if (app->set_maximized(maximized)) apply_render();
    };
    app->on_changed = [this] { schedule_refresh(); };
    root->on_destroy = [this] { tear_down(); };
    install_keyboard();
    return root;
}

// Polls every 50 ms until the window is visible and active. The 40 tries from build() make about
// two seconds; the last one settles for a visible window that is not active, and gives up if it is
// not visible either.
void DesktopView::give_start_focus(std::string path, int tries) {
    // With the root as its context the timer is dropped when the root goes, so the captured view
    // is not used after its end.
    QTimer::singleShot(50, root, [this, path = std::move(path), tries]() mutable {
        run_guarded("focus", [&] {
            if (root->isVisible() && (root->isActiveWindow() || tries <= 1))
                focus_first_control(path);
            else if (tries > 1)
                give_start_focus(std::move(path), tries - 1);
        });
    });
}

void DesktopView::tear_down() {
    // The model must not call into a view that is going: its callback goes first, then every widget
    // (while the records they report to still exist), then the view.
    app->on_changed = nullptr;
    root->on_resize = nullptr;
    root->on_maximized = nullptr;
    // Works on a copy, since deleting a child changes the root's own list. The QPointers turn null
    // for a child that went along with an earlier one, which avoids a double delete. The layout is
    // left to the root's destructor.
    const QObjectList& list = root->children();
    std::vector<QPointer<QObject>> children(list.begin(), list.end());
    for (const QPointer<QObject>& child : children)
        if (child && child != root_layout) delete child.data();
    nodes.clear();
    by_serial.clear();
    long_lists.clear();
    modals.clear();
    // No member may be touched after this. The widgets had to go first: a video being destroyed
    // still erases itself from the view's list.
    delete this;
}

DesktopView::DNode* DesktopView::find_record(const std::string& path) {
    return const_cast<DNode*>(std::as_const(*this).record(path));
}

const DesktopView::DNode* DesktopView::record(const std::string& path) const {
    // Several records can share a path, for example while an old widget and its replacement both
    // exist. Equal keys keep their insertion order, so the last of the range is the newest record.
    auto [first, last] = nodes.equal_range(path);
    return first == last ? nullptr : &std::prev(last)->second;
}

bool DesktopView::tracks_scroll_bar(const QScrollBar* bar) const {
    return scroll_positions.count(const_cast<QScrollBar*>(bar)) > 0;
}

DesktopView::DNode* DesktopView::first_record(const std::string& path) {
    auto found = nodes.find(path);
    return found == nodes.end() ? nullptr : &found->second;
}

// Unlike a path, a serial is given to one record and not reused, so it finds exactly that record,
// or null once it is gone.
DesktopView::DNode* DesktopView::record_by_serial(std::uint64_t serial) {
    auto found = by_serial.find(serial);
    return found == by_serial.end() ? nullptr : found->second;
}

DesktopView::DNode* DesktopView::parent_record(const DNode& record) { return record_by_serial(record.parent_serial); }

// Gives the position among the parent's child slots, or -1 when the parent's record is gone or no
// slot holds this serial.
int DesktopView::child_index_of(const DNode& record) {
    DNode* parent = parent_record(record);
    if (!parent) return -1;
    for (std::size_t i = 0; i < parent->child_slots.size(); ++i)
        if (parent->child_slots[i].serial == record.serial) return int(i);
    return -1;
}

// The returned reference and the pointer in by_serial stay valid while other records are added, as
// the map does not move its elements. Whoever erases a record must take its serial out of
// by_serial too.
DesktopView::DNode& DesktopView::new_record(const RenderNode& node, std::uint64_t parent_serial) {
    auto it = nodes.emplace(node.path, DNode{});
    DNode& record = it->second;
    record.kind = node.kind;
    record.serial = next_serial++;
    record.parent_serial = parent_serial;
    record.path = node.path;
    record.grow = node.props.grow;
    by_serial[record.serial] = &record;
    return record;
}

void DesktopView::create_box(DNode& r, const RenderNode& node) {
    const RenderProps& p = node.props;
    auto* box = new VBoxWidget();
    box->setObjectName(QString::fromStdString(node.name));
    box->apply_props(p);
    fixed_size_rule(box, p);
    if (p.intent == "window:drag") box->movable = true;
    if (p.intent == "window:resize") {
        box->resizable = true;
        box->setMouseTracking(true);
    } else {
        box->setCursor(Qt::ArrowCursor);
    }
    r.widget = box;
    r.box = box;
    make_children_area(r, p);

    r.has_growing_child = false;
    // In a row, a growing child with a maximum width does not count, as it may stop before the
    // free room is used up: grow 1 with max_width 200 counts in a column but not in a row.
    for (const RenderNode& child : node.children)
        if (child.props.grow != 0 && !(r.is_row && child.props.max_width > 0)) r.has_growing_child = true;
    auto [leading, trailing] = justify_factors(r.has_growing_child, r.has_scroll, r.justify);
    // The leading stretch takes layout index 0, so leading_items starts at 1. The trailing factor
    // is just remembered here; create_subtree() adds that stretch once the children are in.
    r.box_layout->addStretch(leading);
    r.leading_items = 1;
    r.trailing_stretch = trailing;

    if (node.kind == NodeKind::Button || node.kind == NodeKind::CheckBox) {
        std::string path = node.path;
        // rfind with position 0 is a prefix test. Intents such as "window:drag" act on the window
        // itself, the rest go through click() with the node's path.
        if (p.intent.rfind("window:", 0) == 0) {
            std::string intent = p.intent;
            box->on_click = [this, intent] { window_intent(intent); };
        } else {
            box->on_click = [this, path] { click(path); };
        }
        box->setCursor(Qt::PointingHandCursor);
        make_keyboard_button(*box);
        if (node.kind == NodeKind::CheckBox) box->setProperty("lumora_check", true);
        box->on_hover = [this, path](bool inside) { hover(path, inside); };
        if (!node.text.empty()) {
            WrapLabel* caption = make_wrap_label(node, 18);
            apply_label_style(*caption);
            // The caption covers part of the button; without this it would take the mouse events
            // meant for the box.
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            r.box_layout->addWidget(caption, 0, cross_alignment(r.is_row, r.align));
            r.label = caption;
            // Stretch and caption now come before the first child, so child 0 belongs at layout
            // index 2.
            r.leading_items = 2;
        }
    }
}

QWidget* DesktopView::create_widget(const RenderNode& node, std::uint64_t parent_serial) {
    DNode& r = new_record(node, parent_serial);
    const RenderProps& p = node.props;
    std::string path = node.path;
    switch (node.kind) {
    case NodeKind::Text: {
        WrapLabel* label = make_wrap_label(node, 28);
        apply_label_style(*label);
        label->setWordWrap(p.wrap);
        fixed_size_rule(label, p);
        r.widget = label;
        r.label = label;
        break;
    }
    case NodeKind::Icon: {
        auto* icon = new IconWidget(p.source);
        icon->set_fit(p.fit);
        icon->color = p.text_color;
        reload_icon_frame(*icon);
        icon->rotation = p.rotation;
        r.widget = icon;
        r.icon = icon;
        apply_size_rule(r, p);
        break;
    }
    case NodeKind::Editor: {
        auto* editor = new EditorWidget();
        editor->setObjectName(QString::fromStdString(node.name));
        editor->apply_props(p);
        style_text_editor(*editor, p, p.placeholder, node.text, true);
        // A value the model already holds for this field wins over the node's text, so rebuilding
        // the widget does not lose what was typed.
        if (const std::string* stored = app->field_value(path); stored && *stored != node.text)
            set_widget_text(*editor, *stored);
        editor->on_input = [this, path](const std::string& text) {
            dispatch_event(*app, path, "input:" + text);
            schedule_refresh();
        };
        editor->on_focus = [this, path] {
            dispatch_event(*app, path, "focus");
            schedule_refresh();
        };
        fixed_size_rule(editor, p);
        r.widget = editor;
        r.editor = editor;
        r.box = editor;
        break;
    }
    case NodeKind::Image: {
        auto* image = new ImageWidget(p);
        r.widget = image;
        r.media = image;
        apply_size_rule(r, p);
        break;
    }
    case NodeKind::Video: {
        auto* video = new VideoWidget();
        video->apply_node(p);
        video->set_source(p.media_source);
        videos.push_back(video);
        // By the time destroyed is emitted the video part of the object is gone, so the pointer is
        // compared but not dereferenced.
        QObject::connect(video, &QObject::destroyed, root, [this, video] {
            videos.erase(std::remove(videos.begin(), videos.end(), video), videos.end());
        });
        r.widget = video;
        r.media = video;
        apply_size_rule(r, p);
        break;
    }
    case NodeKind::Markdown: {
        auto* markdown = new MarkdownWidget();
        markdown->on_link = [this](const std::string& url) {
            // The handler is looked up at the click, so one set after the view was built still
            // works; with none set, the link does nothing.
            if (app->open_url_handler) app->open_url_handler(url);
        };
        markdown->apply_style(p);
        markdown->set_markdown(QString::fromStdString(node.text));
        r.widget = markdown;
        r.markdown = markdown;
        break;
    }
    case NodeKind::QR: {
        auto* qr = new QrWidget();
        qr->props = p;
        qr->update();
        set_qr_text(*qr, p.data);
        fixed_size_rule(qr, p);
        r.widget = qr;
        r.qr = qr;
        break;
    }
    case NodeKind::ComboBox: {
        auto* combo = new ComboWidget();
        combo->setObjectName(QString::fromStdString(node.name));
        combo->apply_props(p);
        style_combo_box(*combo, p, node.options, node.selected);
        // If "a" is held and the user picks "b", "select:b" is sent and rendered at once; should
        // the model still answer "a", the box is put back to "a".
        combo->on_select = [this, path, shown = QPointer<ComboWidget>(combo)](const std::string& value) {
            dispatch_event(*app, path, "select:" + value);
            apply_render();
            // The model may keep its earlier choice (it asks first): the box shows the one it holds, which
            // no patch would bring back since the model's state did not change.
            const std::string* kept = app->selected(path);
            if (shown && kept) shown->show_selected(*kept);
        };
        fixed_size_rule(combo, p);
        r.widget = combo;
        r.combo = combo;
        r.box = combo;
        break;
    }
    default: create_box(r, node); break;
    }

    DNode* parent = record_by_serial(parent_serial);
    r.outer = wrap_widget(r, p, false);
    if (p.collapsed) {
        r.widget->setMaximumHeight(0);
        r.collapsed = true;
    }
    r.own_opacity = p.opacity;
    // Opacity multiplies down the tree: 0.5 inside a parent of 0.5 gives 0.25. A node without a
    // parent record counts from 1.0.
    r.effective_opacity = (parent ? parent->effective_opacity : 1.0) * r.own_opacity;
    if (r.effective_opacity < 1) push_opacity(r);
    return r.outer;
}

// Returns the outer widget for the caller to place. The serial is kept instead of the record
// pointer, and the record is looked up again around each child, since building a child runs code
// that works on the records.
QWidget* DesktopView::create_subtree(const RenderNode& node, std::uint64_t parent_serial) {
    QWidget* outer = create_widget(node, parent_serial);
    DNode* r = find_record(node.path);
    std::uint64_t serial = r->serial;
    // A long list fills its own rows, so the loop over the children is skipped and just the
    // closing stretch is added here.
    if (!node.path.empty() && makes_long_list(*r, node)) {
        fill_long_list(*r, node);
        r->box_layout->addStretch(r->trailing_stretch);
        r->trailing_added = true;
        return outer;
    }
    for (const RenderNode& child : node.children) {
        r = record_by_serial(serial);
        // The node with the empty path stands for the root: its children go straight into the
        // root's layout and take no child slot.
        if (node.path.empty()) {
            root_layout->addWidget(create_subtree(child, serial));
            continue;
        }
        // Only boxes hold children; a child elsewhere would be a window of its own.
        if (!r->box_layout) break;
        // A modal child is not placed in the box; show_modal() gets the index it would have had
        // there.
        if (child.props.overlay == "Modal") {
            show_modal(child, serial, int(r->child_slots.size()));
            continue;
        }
        QWidget* child_outer = create_subtree(child, serial);
        std::uint64_t child_serial = find_record(child.path)->serial;
        r = record_by_serial(serial);
        place_child(*r, child_outer, int(r->child_slots.size()), child, child_serial);
    }
    r = record_by_serial(serial);
    if (r->box_layout) {
        // Added last so that it stays behind the children; trailing_added records that the layout
        // now ends in a stretch.
        r->box_layout->addStretch(r->trailing_stretch);
        r->trailing_added = true;
    }
    return outer;
}

// Places a subtree that is already built. Directly under the root the index is not used and the
// widget goes to the end.
void DesktopView::insert_into_parent(QWidget* outer, const std::string& parent_path, int index,
                                     const RenderNode& node) {
    if (parent_path.empty()) {
        root_layout->addWidget(outer);
        return;
    }
    DNode* parent = find_record(parent_path);
    if (!parent || !parent->box_layout) return;
    DNode* own = find_record(node.path);
    place_child(*parent, outer, index, node, own ? own->serial : 0);
}

void set_widget_text(EditorWidget& editor, const std::string& text) {
    QString value = QString::fromStdString(text);
    if (editor.multiline) {
        editor.ensure_text_edit();
        // setPlainText() signals a change just as typing does; the flag marks this one as coming
        // from the program, so it is not reported as input.
        editor.suppress_input = true;
        editor.text_edit->setPlainText(value);
        editor.suppress_input = false;
        return;
    }
    editor.line_edit->setText(value);
    // setText() leaves the cursor at the end, which would scroll a long text to its tail. An
    // unfocused field shows its start instead; a focused one is left alone.
    if (!editor.line_edit->hasFocus()) editor.line_edit->setCursorPosition(0);
    editor.update_label_state(true);
}

}  // namespace Lumora
