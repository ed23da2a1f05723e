// Where icons and media files are found: the process-wide icon folders and media roots that start-up
// sets, and the lookups that the icon, image and video widgets (and the window icon) make in them.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace Lumora {

// Replace the lists; folders are tried in order. GUI thread only.
void set_icon_dirs(std::vector<std::string> dirs);
void set_media_dirs(std::vector<std::string> dirs);
std::vector<std::string> icon_dirs();
std::vector<std::string> media_dirs();

// The first "<icon folder>/<file name>" that exists, or an empty text.
std::string find_icon_file(const std::string& file_name);
// The UTF-8 text of the first "<icon folder>/<name>.svg" that opens, or an empty text.
QString load_icon_svg(const std::string& name);
std::string load_icon_svg_text(const std::string& name);

// Empty for an empty reference; a relative reference is looked up under the media roots in order, an
// absolute one is used when it exists; empty when nothing exists.
QString resolve_media_path(const std::string& reference);

// Runs once, when the first video widget of the process is made; GUI thread only.
void set_first_video_hook(std::function<void()> hook);
void note_video_made();

// Begins with "http://" or "https://"; case-sensitive.
bool is_http_url(const std::string& text);

}  // namespace Lumora
