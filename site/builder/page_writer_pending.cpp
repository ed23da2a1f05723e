// Placeholder of the page writer: folders and the text, without relative links.
#include "site/builder/site_builder.h"

#include "common/files.h"

namespace Quillmark {

void SiteBuilder::write_page(const std::filesystem::path& page, const std::string& text) {
    std::filesystem::create_directories(page.parent_path());
    write_text_file(page, text);
}

}  // namespace Quillmark
