#pragma once
// Lets a page inside the home screen switch the home screen to another page (the empty states'
// import buttons send the user to page 3). Pages reach it through AppContext::homeNavigator(),
// which is null while no home screen exists.
#include <functional>

class HomeNavigator {
public:
    using Callback = std::function<void(int index)>;
    explicit HomeNavigator(Callback onNavigate) : onNavigate_(std::move(onNavigate)) {}
    void navigateToTab(int index) const {
        if (onNavigate_)
            onNavigate_(index);
    }

private:
    Callback onNavigate_;
};
