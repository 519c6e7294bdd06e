// Form key to window factory. Business windows add themselves ("TfrmPurInWork" and the function
// that creates that window); the window manager opens windows by key, so the shell needs no
// include of a business window.
//
//     static const bool registered = WindowRegistry::add<TfrmPurInWork>("TfrmPurInWork");
//
// A window that adds itself from a static library must be linked in whole, or its registration is
// dropped with its object file.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

namespace qz::client {

class WindowRegistry {
public:
    // Builds the window's controls; the window manager runs the creation and show handlers.
    using Factory = std::function<QWidget*()>;

    // The program's registry.
    static WindowRegistry& global();
    // Adds to the program's registry (a later entry for a key replaces the earlier); answers true,
    // so that a static initialiser can call it.
    static bool add(const QString& formKey, Factory factory);
    template <class Window>
    static bool add(const QString& formKey) {
        return add(formKey, [] { return static_cast<QWidget*>(new Window); });
    }

    void insert(const QString& formKey, Factory factory);
    bool remove(const QString& formKey);
    bool contains(const QString& formKey) const { return factories_.count(formKey) > 0; }
    // Null when the key is not registered.
    QWidget* create(const QString& formKey) const;
    QStringList keys() const;

private:
    std::map<QString, Factory> factories_;
};

}  // namespace qz::client
