// Playback sequencing of the playlist: what a tap does, next and previous, the end of a
// video and the closing of the player.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <optional>

#include "analytics/AnalyticsConst.h"
#include "analytics/AnalyticsScript.h"
#include "device/Sounds.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/DateClock.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "playlist/ClickTime.h"
#include "playlist/IPlayer.h"
#include "playlist/Playlist.h"
#include "settings/DateUtils.h"
#include "settings/LocalStorage.h"
#include "settings/UserSetting.h"

namespace {

using nuv::analytics::AnalyticsConst;

constexpr const char* START_TIME_KEY = AnalyticsConst::MAIN_ACTIVITY_START_TIME;
constexpr const char* VIDEO_COUNT_KEY = AnalyticsConst::VIDEO_COUNT;

std::string NumberText(double value) {
    // to_chars ignores the locale and writes the shortest text that reads back as the same double,
    // so 90.5 gives "90.5" with a point on every device. A failed conversion gives empty text.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// The name as the log shows it: lower case, spaces removed.
std::string LogName(const std::string& name) {
    std::string out;
    // tolower is undefined for negative values, and a plain char can be negative for bytes outside
    // ASCII, hence the cast to unsigned char.
    for (char c : name)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

AnalyticsScript* Analytics(const engine::Handle<IHubServices>& hub) {
    return hub ? hub->analytics() : nullptr;
}

// The hub's sound player, gated by the sounds switch.
void PlayEffect(const engine::Handle<IHubServices>& hub, SoundClips clip) {
    if (Sounds* sounds = hub ? hub->sounds() : nullptr) sounds->PlayAudio(clip);
}

int IndexOf(const std::vector<engine::Handle<MediaObject>>& list, const IMedia* media) {
    if (!media) return -1;
    auto it =
        std::find_if(list.begin(), list.end(), [media](const auto& button) { return button.Get() == media; });
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// A button whose video is cached and not playing.
bool Playable(const engine::Handle<MediaObject>& media) {
    return media && media->GetMediaStatus() == MediaStatus::PLAY;
}

}  // namespace

void Playlist::HookUpPlayer() {
    engine::SceneObject* object = playerReference.Get();
    player = object ? engine::Handle<IPlayer>(*object, object->GetComponent<IPlayer>())
                    : engine::Handle<IPlayer>();
    if (!player) {
        services::Log::Error("The playlist's player reference carries no player");
        return;
    }
    player->SetMediaEndReached(engine::BindWeak(this, &Playlist::OnVideoEnd));
    player->SetPlaybackFailed([failed = engine::BindWeak(this, &Playlist::OnVideoFailed)](
                                  const std::string&, bool fileUnreadable) { failed(fileUnreadable); });
}

IMedia* Playlist::GetNextMedia() {
    const int n = static_cast<int>(videoThumbnails.size());
    if (n == 0) return nullptr;
    const int a = IndexOf(videoThumbnails, currentPlayingMedia.Get());
    int i = a;
    // One lap at most: without a current media and nothing playable there is no answer.
    for (int step = 0; step < n; ++step) {
        i = (i + 1) % n;
        if (i == a || Playable(videoThumbnails[i])) return videoThumbnails[i].Get();
    }
    return nullptr;
}

IMedia* Playlist::GetPreviousMedia() {
    const int n = static_cast<int>(videoThumbnails.size());
    const int a = IndexOf(videoThumbnails, currentPlayingMedia.Get());
    // "Before the current one" means nothing while no media is current.
    if (n == 0 || a < 0) return nullptr;
    int j = a != 0 ? a : n;
    for (int step = 0; step < n; ++step) {
        j = j - 1;
        if (j == a || Playable(videoThumbnails[j])) return videoThumbnails[j].Get();
        if (j == 0) j = n;
    }
    return videoThumbnails[a].Get();
}

void Playlist::OnMediaClicked(IMedia* tapped) {
    // Callers skip when there is no media to play; a stray call, or a media that is not one
    // of this playlist's buttons, changes nothing.
    const engine::Handle<IMedia> media = ButtonOf(tapped);
    if (!media) return;
    services::IPreferenceStore* preferences = hub ? hub->preferences() : nullptr;
    if (preferences) {
        preferences->SetString(START_TIME_KEY, FormatClickTime(hub->dateClock().UtcNow()));
        preferences->Save();
    }
    PlayEffect(hub, SoundClips::PLOP);

    const std::string name = media->GetMediaName();
    switch (media->GetMediaStatus()) {
        case MediaStatus::PLAY:
        case MediaStatus::PLAYING:
            if (AnalyticsScript* analytics = Analytics(hub))
                analytics->SendEvent(AnalyticsConst::VIDEO_START, AnalyticsConst::VIDEO_START_PARAMETER,
                                     name);
            if (hub) hub->PauseMusic();
            PlayVideoIfNoAds(media);
            break;
        case MediaStatus::DOWNLOAD:
            if (VideoDownloadFlow* downloads = Downloads()) downloads->DownloadVideo(media);
            break;
        case MediaStatus::DOWNLOADING:
            if (VideoDownloadFlow* downloads = Downloads()) downloads->TellDownloadInProgress();
            break;
    }

    const std::string logName = LogName(name);
    services::Log::Info("video watched");
    services::Log::Info("Playing video name is " + logName);
    AnalyticsScript* analytics = Analytics(hub);
    if (analytics) analytics->LogEvent(name, "", std::string());
    if (preferences) {
        const int count = LocalStorage(*preferences).IncreaseCounter(VIDEO_COUNT_KEY, 1);
        if (analytics) analytics->SetUserProperty(name, std::to_string(count));
    }
    services::Log::Info(logName);
}

void Playlist::PlayVideoIfNoAds(const engine::Handle<IMedia>& media) {
    // Asked again at the moment of playing: a video deleted, or reached through a link, since
    // its card was drawn is not cached, and the file behind a link is never opened.
    FileUtils* files = Files();
    if (!files || !files->CheckIfExist(files->GetVideoFilePath(*media))) {
        if (closePlayer) closePlayer();
        media->OnVideoDownloadFailed();
        return;
    }
    if (showMainControls) showMainControls(false);
    media->SetMediaStatus(MediaStatus::PLAYING);
    if (player) {
        player->SetVideoPath(files->GetVideoFilePath(*media));
        player->SetPrepared(engine::BindWeak(this, &Playlist::SetPrepared));
    }
    SetLastPlayedMediaStatus();
    currentPlayingMedia = media;
}

void Playlist::SetPrepared() {
    if (player) player->Play();
}

void Playlist::SetLastPlayedMediaStatus() {
    // The pointer itself is kept, so next and previous still have a place to start from after the
    // status went back to PLAY.
    if (currentPlayingMedia) currentPlayingMedia->SetMediaStatus(MediaStatus::PLAY);
}

void Playlist::OnVideoEnd() {
    AnalyticsScript::ParameterValue ended;
    if (currentPlayingMedia) ended = CurrentMediaName();
    if (AnalyticsScript* analytics = Analytics(hub))
        analytics->LogEvent(AnalyticsConst::VIDEO_END, AnalyticsConst::VIDEO_END_PARAMETER, ended);

    UserSetting* settings = hub ? hub->usersettings() : nullptr;
    if (settings && settings->GetAutoPlayVal() && (!mayPlayOn || mayPlayOn())) {
        services::Log::Info("Autoplay is ON");
        if (IMedia* next = GetNextMedia()) OnMediaClicked(next);
    } else {
        services::Log::Info("Autoplay is OFF");
        if (closePlayer) closePlayer();
    }
}

void Playlist::OnVideoFailed(bool fileUnreadable) {
    const engine::Handle<IMedia> broken = currentPlayingMedia;
    if (!broken) return;
    // Closing first: it returns the current media to PLAY, which the failure then overrides.
    if (closePlayer) closePlayer();
    // A player that could not play stays a player's fault: the video is kept for the next try.
    if (!fileUnreadable) return;
    if (FileUtils* files = Files()) files->DeleteFile(files->GetVideoFilePath(*broken));
    broken->OnVideoDownloadFailed();
}

void Playlist::OnMediaPlayerClosed() {
    SetLastPlayedMediaStatus();
    services::IPreferenceStore* preferences = hub ? hub->preferences() : nullptr;
    const std::string stored = preferences ? preferences->GetString(START_TIME_KEY, "") : std::string();
    if (stored.empty()) return;
    const std::optional<DateUtils::DateTime> start = ParseClickTime(stored);
    if (!start) {
        services::Log::Error("Unreadable main_activity_start_time: " + stored);
        return;
    }
    const double seconds = std::chrono::duration<double>(hub->dateClock().UtcNow() - *start).count();
    const std::string secondsText = NumberText(seconds);
    services::Log::Info("spent time is" + secondsText);
    if (AnalyticsScript* analytics = Analytics(hub))
        analytics->LogEvent(AnalyticsConst::MAIN_ACTIVITY_SPENT_TIME, secondsText, std::string());
}
