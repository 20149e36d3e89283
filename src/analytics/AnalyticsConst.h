// The names of the events, user properties and keys the app's analytics use.
#pragma once

namespace nuv::analytics {

// Keeps the analytics names in one place as compile-time constants, so a misspelt constant fails
// to build, where a misspelt literal would go out as a different name. The facade passes names on
// unchanged, so editing a string here changes what the service receives, while renaming a constant
// does not.
struct AnalyticsConst {
    static constexpr const char* SOUND_CLICKED = "sound_clicked";
    static constexpr const char* PRIVACY_CLICKED = "privacy_clicked";
    static constexpr const char* VIDEO_WATCHED = "video_watched";
    static constexpr const char* RATE_US = "rate_us";
    static constexpr const char* SETTINGS_CLICKED = "settings_clicked";
    static constexpr const char* MUSIC_CLICK = "music_clicked";
    static constexpr const char* MAIN_ACTIVITY_NAME = "main_activity_name";
    static constexpr const char* MAIN_ACTIVITY_START_TIME = "main_activity_start_time";
    static constexpr const char* MAIN_ACTIVITY_END_TIME = "main_activity_end_time";
    static constexpr const char* MAIN_ACTIVITY_SPENT_TIME = "main_activity_spent_time";
    static constexpr const char* USER_DAY_COUNT = "user_day_count";
    static constexpr const char* USER_SESSION_COUNT = "user_session_count";
    static constexpr const char* VIDEO_COUNT = "video_count";

    // Events the playback sequence sends, with their one parameter name.
    static constexpr const char* VIDEO_START = "video_start";
    // Passed as the parameter name, not as the value. The value travels beside it as an optional
    // string, so the event can also go out without one.
    static constexpr const char* VIDEO_START_PARAMETER = "Playing";
    static constexpr const char* VIDEO_END = "video_end";
    static constexpr const char* VIDEO_END_PARAMETER = "Ended";
};

}  // namespace nuv::analytics
