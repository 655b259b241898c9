#pragma once
// Widgets found by their form names, the way a user's script or a test reaches them.

#include <QObject>

namespace tb::test {

// The child of `root` named `name` of type T; null when there is none.
template <typename T>
T* named(const QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace tb::test
