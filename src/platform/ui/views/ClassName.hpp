#pragma once
// Gives a class its name once, from the type: the name interface descriptions write, the class
// registry files it under, and diagnostics and view-tree dumps print. Write it first in the
// class's public part:
//
//     class Label : public View {
//     public:
//         UI_OBJECT(Label)
//
// A class of a screen's namespace is named with it: UI_OBJECT(gallery::HomeViewController).
// `Self` lets the registry check that the class it is given names itself, rather than silently
// taking the name of a base.

#include <string>

#define UI_OBJECT(klass)                                                                                               \
    using Self = klass;                                                                                                \
    static constexpr const char* staticClassName()                                                                     \
    {                                                                                                                  \
        return #klass;                                                                                                 \
    }                                                                                                                  \
    std::string className() const override                                                                             \
    {                                                                                                                  \
        return staticClassName();                                                                                      \
    }

// The first class of a family (views, controllers, gesture recognisers) declares the name virtual.
#define UI_ROOT_OBJECT(klass)                                                                                          \
    using Self = klass;                                                                                                \
    static constexpr const char* staticClassName()                                                                     \
    {                                                                                                                  \
        return #klass;                                                                                                 \
    }                                                                                                                  \
    virtual std::string className() const                                                                              \
    {                                                                                                                  \
        return staticClassName();                                                                                      \
    }
