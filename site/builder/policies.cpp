// The policy pages: each a Markdown file beside the site configuration, rendered through a body template
// and a wrapper.
#include "site/builder/site_builder.h"

namespace Quillmark {

void SiteBuilder::render_policy_entries() {}

}  // namespace Quillmark
