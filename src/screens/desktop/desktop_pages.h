#pragma once
// Registers the screen of every rail page with the context; a page left out shows a placeholder.
class AppContext;
void registerDesktopPages(AppContext &context);
