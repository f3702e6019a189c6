/*
 * Resolves the template's name through the registry on every call, caching nothing.
 */
#include "engine/reflect/references.h"

#include "engine/runtime/template.h"

namespace engine {

const Template* TemplateRef::get() const { return name.empty() ? nullptr : TemplateRegistry::Find(name); }

}  // namespace engine
