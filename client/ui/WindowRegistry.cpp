/*
 * A process-wide map from form key to window factory: the static add puts entries into the single
 * registry that global() returns, and create builds a window by key.
 */
#include "client/ui/WindowRegistry.h"

namespace qz::client {

WindowRegistry& WindowRegistry::global() {
    static WindowRegistry registry;
    return registry;
}

bool WindowRegistry::add(const QString& formKey, Factory factory) {
    global().insert(formKey, std::move(factory));
    return true;
}

void WindowRegistry::insert(const QString& formKey, Factory factory) {
    // An empty factory is ignored, so it neither registers a key nor replaces the key's existing
    // factory.
    if (factory) factories_[formKey] = std::move(factory);
}

bool WindowRegistry::remove(const QString& formKey) { return factories_.erase(formKey) > 0; }

QWidget* WindowRegistry::create(const QString& formKey) const {
    const auto it = factories_.find(formKey);
    // Each call runs the factory again and returns a new window.
    return it == factories_.end() ? nullptr : it->second();
}

QStringList WindowRegistry::keys() const {
    QStringList keys;
    for (const auto& entry : factories_) keys << entry.first;
    return keys;
}

}  // namespace qz::client
