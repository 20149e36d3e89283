// The preference store that the settings classes read and write: the installed platform's.
#pragma once

#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"

inline services::IPreferenceStore& StoredPreferences() { return *services::Platform::Current().preferences; }
