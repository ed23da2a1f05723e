// The free content pages that the site configuration lists, all through one page template.
#include "site/builder/site_builder.h"

namespace Quillmark {

void SiteBuilder::render_content_page_entries() {}

}  // namespace Quillmark
