#pragma once
// Lets a page inside the home screen switch the home screen to another page (the empty states'
// import buttons send the user to the import page). Pages reach it through
// AppContext::homeNavigator(), which is null while no home screen exists.
#include <functional>

// The rail's pages in their order: the index each is registered, shown and navigated by.
namespace DesktopPage {
enum Index : int { FindsList, Map, Gallery, Import, Settings, Categories, Statistics, DatabaseAdmin, Help, Count };
}  // namespace DesktopPage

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
