#pragma once
// Makes the mail windows available to the application: the support command and the
// failure handler's offer to write to support. Called once at start-up.
void RegisterMailWindows();
