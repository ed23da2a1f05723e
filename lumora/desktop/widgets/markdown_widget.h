// The Markdown node: GitHub-flavoured Markdown rendered by Qt's reader into a frameless browser whose
// height follows its document. Links open only through on_link, and only http, https and mailto ones.
#pragma once

#include <QString>
#include <QTextBrowser>
#include <functional>
#include <string>

#include "lumora/core/render_node.h"

namespace Lumora {

class MarkdownWidget : public QTextBrowser {
public:
    explicit MarkdownWidget(QWidget* parent = nullptr);
    ~MarkdownWidget() override;

    void apply_style(const RenderProps& props);
    void set_markdown(const QString& text);
    void render_markdown();
    void fit_height();

    // Receives the address of an activated link whose scheme is http, https or mailto.
    std::function<void(const std::string& url)> on_link;
    QString markdown;
    QString text_color;
    QString code_background;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Whether a link of a Markdown text may leave the program: http, https and mailto only.
bool is_openable_link(const QUrl& url);

}  // namespace Lumora
