#pragma once

namespace Pasture::UI {

// The tutorial's views (GuideUI, HandGuideUI) and the cover component of their templates.
// Idempotent.
void RegisterTutorial();

}  // namespace Pasture::UI
