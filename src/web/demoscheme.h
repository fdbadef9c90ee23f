#pragma once

// Serves the demo's pages from the program's resources under DemoScheme.

class QWebEngineProfile;

// Lets the profile open the demo's addresses. The scheme itself is
// registered with the engine before the application object exists.
void InstallDemoScheme(QWebEngineProfile *profile);
