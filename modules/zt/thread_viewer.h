// The thread viewer: the module's one window, listing the procedure threads that
// run now with their top windows and parents.
#pragma once

namespace corvane {

// The window procedure; runs on the thread the caller started for it.
void ztThreadViewer();

}  // namespace corvane
