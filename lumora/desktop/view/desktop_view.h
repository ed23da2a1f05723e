// The render tree of one application model as Qt widgets: one widget (with its wrappers) and one record
// per node (a long list in a scrolling box only for the items near the view), kept current by the patch lists of each render, with clicks, input and selections handed
// back to the model, modal dialogs, floating bars, side sheets and one playing video.
#pragma once

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumora/core/patch.h"
#include "lumora/core/vapp.h"

class QBoxLayout;
class QGraphicsOpacityEffect;
class QKeyEvent;
class QLayout;
class QScrollArea;
class QScrollBar;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Lumora {

class ComboWidget;
class EditorWidget;
class IconWidget;
class MarkdownWidget;
class MediaWidget;
class QrWidget;
class RootContainer;
class VBoxWidget;
class VideoWidget;
class WrapLabel;

class DesktopView {
public:
    // One child of a box in child order. Floated bars, side sheets and modal dialogs are children that
    // are not placed in the box's layout; positions in the layout count only the placed ones before.
    //
    // A child of a long list that has no widgets holds its place with a spacer of its height
    // (`placeholder`, serial 0); its node is read from the model's last tree when it comes into view.
    struct ChildSlot {
        QWidget* outer = nullptr;
        std::uint64_t serial = 0;
        bool placed = true;
        QSpacerItem* placeholder = nullptr;  // set on the children of long lists only, as are the two below
        std::string path{};
        int height = 0;  // last measured, 0 before its widgets were laid out once
    };

    // The record of one node: what it was made of, how its box lays its children out, and what it does
    // beside the layout (opacity, collapse, floating over its parent's box, a long list).
    struct DNode {
        // Identity: siblings that share a name share a path, so records are told apart by serial, and
        // each knows the record it was made under.
        NodeKind kind = NodeKind::Box;
        std::string path;
        std::uint64_t serial = 0;
        std::uint64_t parent_serial = 0;

        // Widgets. `outer` is what stands in the parent's layout: `widget`, or its margin wrapper, or a
        // width cap around either. `box` is also set for an editor's and a combo box's widget.
        QWidget* widget = nullptr;
        QWidget* outer = nullptr;
        QVBoxLayout* margin_layout = nullptr;
        VBoxWidget* box = nullptr;
        WrapLabel* label = nullptr;  // a Text node's, or a button's caption
        IconWidget* icon = nullptr;
        EditorWidget* editor = nullptr;
        ComboWidget* combo = nullptr;
        MediaWidget* media = nullptr;
        MarkdownWidget* markdown = nullptr;
        QrWidget* qr = nullptr;

        // The children's layout of a box node, in its children area (the box, or a scroll area in it).
        QBoxLayout* box_layout = nullptr;
        QScrollArea* scroll_area = nullptr;
        std::vector<ChildSlot> child_slots;
        int leading_items = 0;     // before the first child: the leading stretch and a button's caption
        int floated_children = 0;  // children not placed in box_layout
        int trailing_stretch = 0;
        bool trailing_added = false;
        double grow = 0;
        bool has_growing_child = false;
        bool is_row = false;
        std::string align;
        std::string justify;
        bool has_scroll = false;
        int inset = 0;         // border thickness
        int bottom_inset = 0;  // border thickness and bottom padding

        double own_opacity = 1.0;
        double effective_opacity = 1.0;  // own times the parent's
        bool collapsed = false;
        QPointer<QVariantAnimation> collapse_animation;

        // Floating over the parent's box (its `host_serial`): as a bar at its bottom edge, or as a side
        // sheet at its right edge. Progress runs from 0 (shown) to 1 (slid out).
        struct Bar {
            bool floating = false;
            bool sheet = false;  // a "BottomSheet" or "ModalSheet", which reserves no room below
            bool modal = false;  // a "ModalSheet"
            double progress = 0;
            QGraphicsOpacityEffect* effect = nullptr;
        };
        struct Side {
            bool floating = false;
            double progress = 0;
            double width = 0;
            VBoxWidget* backdrop = nullptr;
            QGraphicsOpacityEffect* backdrop_effect = nullptr;
        };
        Bar bar;
        Side side;
        std::uint64_t host_serial = 0;
        bool animating = false;  // a slide runs

        bool long_list = false;  // widgets only for the children near the view
        int typical_height = 0;  // of its children, for those never measured
        int measured_width = 0;  // the list's width when its children were measured
    };

    explicit DesktopView(VApp& model);
    ~DesktopView();
    DesktopView(const DesktopView&) = delete;
    DesktopView& operator=(const DesktopView&) = delete;

    // Makes the root and shows the whole tree of the model's next render; returns the root, which owns
    // the view from then on.
    QWidget* build();
    void apply_patches(const PatchList& patches);
    // A render of the model, its patches applied.
    void apply_render();
    // One render on the next turn of the event loop, however many are asked for before it.
    void schedule_refresh();
    // Columns of this many children and more in a scrolling box are long lists (100; tests and the
    // benchmark raise it to compare with the plain road).
    void set_long_list_children(int count) { long_list_children = count; }

    // --- What the view holds, for reading ---
    const DNode* record(const std::string& path) const;  // the latest of the path, or null
    const std::multimap<std::string, DNode>& records() const { return nodes; }
    // The open modal dialogs by path: (dialog, dim layer).
    const std::map<std::string, std::pair<QWidget*, QWidget*>>& dialogs() const { return modals; }
    const QVBoxLayout* top_layout() const { return root_layout; }
    const std::vector<VideoWidget*>& video_widgets() const { return videos; }
    bool tracks_scroll_bar(const QScrollBar* bar) const;
    bool refresh_queued() const { return refresh_pending; }
    int render_count() const { return renders; }  // patch lists applied
    const std::string& hovered() const { return hovered_path; }
    // The path of the record whose widget is the widget or holds it; empty when none.
    std::string path_of_widget(const QWidget* widget) const;

private:
    void insert_node(const Patch& patch, int index);
    // Removes the earliest record of the path (of same-named siblings, the first in the layout).
    void remove_node(const std::string& path);
    void remove_record(DNode& record);
    void close_modal(const std::string& path);
    void update_node(const Patch& patch);
    QWidget* create_widget(const RenderNode& node, std::uint64_t parent_serial = 0);
    QWidget* create_subtree(const RenderNode& node, std::uint64_t parent_serial = 0);
    void insert_into_parent(QWidget* outer, const std::string& parent_path, int index, const RenderNode& node);
    DNode& new_record(const RenderNode& node, std::uint64_t parent_serial);
    void create_box(DNode& record, const RenderNode& node);
    void erase_records(DNode& record);
    void tear_down();

    // Records.
    DNode* find_record(const std::string& path);   // the latest of the path
    DNode* first_record(const std::string& path);  // the earliest of the path
    DNode* record_by_serial(std::uint64_t serial);
    DNode* parent_record(const DNode& record);
    int child_index_of(const DNode& record);

    // Layout of boxes (view_layout.cpp).
    void place_child(DNode& parent, QWidget* outer, int index, const RenderNode& node, std::uint64_t serial);
    int layout_position(const DNode& parent, int slot_index) const;
    void set_slot_placed(DNode& parent, std::uint64_t serial, bool placed);
    void update_end_stretches(DNode& record);
    void rewrap_node(DNode& record, const RenderNode& node);
    void rebuild_box_layout(DNode& record);
    void make_children_area(DNode& record, const RenderProps& props);
    QWidget* wrap_widget(DNode& record, const RenderProps& props, bool capped_in_row);
    void set_opacity(DNode& record, double opacity);
    void push_opacity(DNode& record);
    double inherited_opacity(const DNode& record);
    void collapse(DNode& record, bool collapsed);
    void apply_size_rule(DNode& record, const RenderProps& props);

    // Events (view_events.cpp).
    void click(const std::string& path);
    void window_intent(const std::string& intent);
    void on_scroll(QScrollBar* bar, int value);
    void schedule_video_pass();
    void update_active_video();
    // Qt's own widgets (file dialogs, scroll bars, pop-ups, tooltips) in the colours of the active theme.
    void sync_palette();

    // Keyboard and pointer (view_keys.cpp).
    void install_keyboard();
    // A key press on a widget of the view's windows; true when it was used.
    bool handle_key(QWidget& target, const QKeyEvent& event);
    // What the mouse does on a clickable box; nothing on one shown disabled.
    static void press(QWidget* box);
    void hover(const std::string& path, bool inside);
    // A dialog that opens puts the focus on its first field, or else on its main button.
    void focus_first_field(QWidget* dialog);
    // The first control under the layer takes the focus, as Tab gives it; false when it has none.
    bool focus_first_control(const std::string& path);
    // The model's focus request, carried out after a render (for the first tree, once the window shows).
    void take_focus_request();
    // The first tree's request: given once the window shows and is active, checked every 50 ms.
    void give_start_focus(std::string path, int tries);
    // What the dialog's close button does (its Cancel): Escape and a close from the window manager.
    void close_dialog(const std::string& path);

    // Overlays (view_overlay.cpp).
    void show_modal(const RenderNode& node, std::uint64_t parent_serial, int index);
    void register_floats(const RenderNode& node);
    void float_bar(DNode& record, double progress);
    void float_side(DNode& record, const std::string& path, double progress, double width);
    void position_bar(DNode& record, double progress);
    void position_side(DNode& record, double progress);
    void animate_bar(const std::string& path, double from, double to);
    void animate_side(const std::string& path, double from, double to);
    // A 200 ms in-out slide of a floating record from one progress to another.
    void start_slide(std::uint64_t serial, double from, double to, std::function<void(DNode&, double)> step,
                     std::function<void(DNode&)> end);
    void unfloat_bar(DNode& record, const RenderNode& node);
    void reserve_bottom(DNode& record, int height);
    void layout_floats();
    void update_overlay(DNode& record, const RenderNode& node);
    void release_float(DNode& record);

    // Long lists (view_lists.cpp): columns of many children in a scrolling box, whose children have
    // widgets only near the scrolled view, the first and last, and the focused one with its neighbours.
    bool makes_long_list(const DNode& record, const RenderNode& node);
    void fill_long_list(DNode& record, const RenderNode& node);
    // A column that grows to a long list by inserts becomes one: later children wait without widgets.
    void grow_long_list(DNode& record);
    void insert_list_placeholder(DNode& list, int index, const RenderNode& node);
    // The list's unrealised child of the path, removed; its index, or -1 when there is none.
    int remove_list_placeholder(const std::string& path);
    // Widgets made and dropped for what is in view now; true when any were.
    bool sync_long_list(DNode& list);
    void sync_long_lists();
    void schedule_list_sync();
    // Makes the widgets of the list's child at `index`; false when its node is not in the model's tree.
    bool realize_child(DNode& list, int index, const RenderNode* node = nullptr);
    void drop_child(DNode& list, int index);
    // The slot index of the list child that holds the widget, or -1.
    int list_child_of(const DNode& list, const QWidget* widget) const;
    // Before Tab: the children beside the focused one get their widgets, so the focus can move on.
    void prepare_focus_move();

    VApp* app = nullptr;
    RootContainer* root = nullptr;
    bool refresh_pending = false;
    std::vector<VideoWidget*> videos;
    bool video_pass_pending = false;
    QVBoxLayout* root_layout = nullptr;
    std::multimap<std::string, DNode> nodes;
    std::map<std::string, std::pair<QWidget*, QWidget*>> modals;  // dialog, dim layer
    std::map<QScrollBar*, int> scroll_positions;
    std::unordered_map<std::uint64_t, DNode*> by_serial;
    std::uint64_t next_serial = 1;
    int renders = 0;
    std::string hovered_path;
    std::string palette_theme;              // the theme the application palette was made from
    std::vector<std::uint64_t> long_lists;  // serials of the long-list records
    int long_list_children = 100;
    bool list_sync_pending = false;
    bool syncing_lists = false;
};

// The smallest window in which every screen of the program lays out without overlaps or cut parts;
// the window is held to it unless asked to be smaller.
inline constexpr int MIN_WINDOW_WIDTH = 680;
inline constexpr int MIN_WINDOW_HEIGHT = 560;

// Makes the view of the model and returns its root widget, which owns the view: destroying the root
// clears the model's change callback first. Destroy it before the model.
QWidget* create_desktop_view(VApp& app);

// The widgets a layout places, nested layouts' in their place, in layout order.
std::vector<QWidget*> placed_widgets(QLayout* layout);
// The controls of a window or dialog that Tab reaches, in reading order: depth first, each box's children
// in the order its layout places them; hidden and disabled ones are left out.
std::vector<QWidget*> focus_chain(QWidget* top);
// Tab (forward) or Shift+Tab in the window: the next control of the chain, wrapping round, scrolled into
// view. False when the window has no control.
bool move_focus(QWidget* top, bool forward);

// Sets an editor's text from the program: no input event is reported.
void set_widget_text(EditorWidget& editor, const std::string& text);

// The cross-axis alignment of a child in a row or a column box.
Qt::Alignment cross_alignment(bool is_row, const std::string& align);
// (leading, trailing) stretch factors of a box's ends.
std::pair<int, int> justify_factors(bool has_growing_child, bool has_scroll, const std::string& justify);

// Size rules of nodes.
void fixed_size_rule(QWidget* widget, const RenderProps& props);
void natural_size_rule(QWidget* widget, const RenderProps& props, QSizeF natural);  // the icon-size rule

// The scroll area's thin bars, alike in every theme.
void style_scroll_bars(QScrollArea& scroll);

// The label's colour, faded by its opacity, on a transparent background.
void apply_label_style(WrapLabel& label);

}  // namespace Lumora
