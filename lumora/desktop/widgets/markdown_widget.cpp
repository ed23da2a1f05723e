/*
 * Renders Markdown by way of HTML into a browser that is as tall as its document and does not
 * scroll. set_markdown and apply_style both end in render_markdown, which writes the current
 * colours into the HTML, so a style change means rendering again. fit_height then sizes the
 * widget, and runs again whenever the document or the widget changes size. A clicked link passes
 * is_openable_link before it reaches on_link.
 */
#include "lumora/desktop/widgets/markdown_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <cmath>

#include "lumora/desktop/widgets/guard.h"

namespace Lumora {

bool is_openable_link(const QUrl& url) {
    if (!url.isValid()) return false;
    QString scheme = url.scheme().toLower();
    if (scheme == "mailto") return !url.path().isEmpty();
    return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

MarkdownWidget::MarkdownWidget(QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Links are not handed to the system, nor followed inside the browser: on_link decides.
    setOpenExternalLinks(false);
    setOpenLinks(false);
    setStyleSheet("QTextBrowser { background: transparent; border: 0; }");
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QObject::connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                     [this](const QSizeF&) { fit_height(); });
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (!on_link || !is_openable_link(url)) return;
        // Called through a copy, so a handler that replaces on_link or destroys this widget does
        // not destroy the function it is running in.
        auto open = on_link;
        std::string address = url.toString(QUrl::FullyEncoded).toStdString();
        run_guarded("link", [&] { open(address); });
    });
}

MarkdownWidget::~MarkdownWidget() = default;

void MarkdownWidget::apply_style(const RenderProps& props) {
    text_color = props.text_color.empty() ? QString("#e3e3e3") : QString::fromStdString(props.text_color);
    code_background =
        props.code_background.empty() ? QString("#2f3136") : QString::fromStdString(props.code_background);
    QPalette colors = palette();
    QColor text = QColor::fromString(text_color);
    // All three groups are set, or the text would change colour when the window loses focus or the
    // widget is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, text);
        colors.setColor(group, QPalette::Link, text);
        colors.setColor(group, QPalette::LinkVisited, text);
        colors.setColor(group, QPalette::Base, Qt::transparent);
    }
    setPalette(colors);
    QFont font = document()->defaultFont();
    font.setPixelSize(props.font_size > 0 ? std::max(1, int(props.font_size)) : 15);
    document()->setDefaultFont(font);
    // Not skipped when the text is unchanged, because the colours are part of the rendered HTML.
    render_markdown();
}

void MarkdownWidget::set_markdown(const QString& text) {
    if (text == markdown) return;
    markdown = text;
    render_markdown();
}

void MarkdownWidget::render_markdown() {
    // The Markdown is read into a throwaway document first, so that its HTML can be edited before
    // the visible one takes it.
    QTextDocument scratch;
    scratch.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    QString html = scratch.toHtml();
    // These replacements match the exact style text that Qt writes; where it differs they change
    // nothing. They are needed because inline styles win over the style sheet below.
    html.replace("font-family:'monospace';", "font-family:'monospace'; background-color:" + code_background + ";");
    html.replace("color:#0000ff;", "color:" + text_color + ";");
    // A default style sheet applies only to HTML set after it, so it must come before setHtml.
    document()->setDefaultStyleSheet("pre { background-color:" + code_background + "; }a { color:" + text_color +
                                     "; text-decoration: underline; }");
    setHtml(html);
    fit_height();
}

void MarkdownWidget::fit_height() {
    // The height depends on where lines wrap, so the width is set before measuring.
    document()->setTextWidth(viewport()->width());
    int h = int(std::ceil(document()->size().height()));
    // Setting the height causes a resize, which calls this method again; the comparison ends that
    // loop. Heights round up, 100.2 to 101, so the last line is not cut.
    if (h > 0 && h != height()) setFixedHeight(h);
}

// Left unhandled, the wheel event goes on to the parent, so a scrolling view around the text keeps
// moving.
void MarkdownWidget::wheelEvent(QWheelEvent* event) { event->ignore(); }

void MarkdownWidget::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    fit_height();
}

}  // namespace Lumora
