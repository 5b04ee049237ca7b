#pragma once
// The toolkit's own classes in the class registry, with the properties descriptions may set.

namespace ui {

class ClassRegistry;

void registerToolkitClasses(ClassRegistry& registry);

} // namespace ui
