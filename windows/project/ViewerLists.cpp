/*
 * Finds a window's lists through one replaceable function: Of calls the one given to SetResolver
 * if it is set, and otherwise casts the window to Viewer and reads its accessors.
 */
#include "windows/project/ViewerLists.h"

#include "windows/viewer/Viewer.h"

namespace ViewerLists {
namespace {
// A static inside the function, so it is constructed by its first use.
std::function<Lists(MyWindow*)>& Resolver() {
  static std::function<Lists(MyWindow*)> resolver;
  return resolver;
}

Lists ViewersOwn(MyWindow* window) {
  Lists lists;
  auto* viewer = qobject_cast<Viewer*>(window);
  if (!viewer) return lists;
  lists.customers = viewer->lstCustomers();
  lists.projects = viewer->lstProjects();
  lists.entries = viewer->lstEntries();
  return lists;
}
}  // namespace

Lists Of(MyWindow* window) {
  if (!window) return {};
  return Resolver() ? Resolver()(window) : ViewersOwn(window);
}

void SetResolver(std::function<Lists(MyWindow*)> resolver) { Resolver() = std::move(resolver); }

}  // namespace ViewerLists
