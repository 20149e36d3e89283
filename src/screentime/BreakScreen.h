// The "Time for a break!" screen: it covers the whole window in every shape, takes every
// tap meant for what lies below, and says its message aloud when it appears. The
// background music fades out over MUSIC_FADE_SECONDS as it appears and stays off until it
// goes, whatever tries to start it meanwhile; then it plays again if the music setting is
// on. A child has no way out; its one button asks a grown-up through the scene's hook (the
// parental gate, then the choice of more time or another limit). Main thread only.
#pragma once

#include <functional>

#include "core/IHubServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/services/Tr.h"

class AudioSource;

class BreakScreen : public engine::Component {
public:
    static constexpr const char* TITLE = N_("Time for a break!");
    static constexpr const char* MESSAGE = N_("See you tomorrow.");
    static constexpr float MUSIC_FADE_SECONDS = 2.0f;

    // Set by the scene: what the grown-ups' button does, and the hub that says the message
    // and holds the music.
    std::function<void()> askGrownUp;
    engine::Handle<IHubServices> hub;

    void Show();
    void Hide();
    bool IsShown() const;
    void OnGrownUpsClicked();

    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    // The hub's background music; null without one.
    AudioSource* Music() const;

    float _faded = 0;         // seconds of the fade gone
    float _musicVolume = -1;  // the music's volume before the fade; below 0 when not fading
};
