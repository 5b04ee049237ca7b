#pragma once
// The first screen, shown under everything else: a plain white page with the app's name.

#include "platform/ui/Label.hpp"

class FirstScreenView : public ui::View {
public:
    FirstScreenView();
    std::string className() const override { return "FirstScreenView"; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> title_;
};
