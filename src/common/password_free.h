#pragma once
// Addresses as they may be shown or logged: an address can carry its password
// ("pop3://user:secret@host:995", "//user:secret@server/share/dir"), and neither the log,
// the status line nor the error list may ever show it.
#include <string>
#include <string_view>

#include "common/surfaces.h"

namespace ferrolin {

// text with the password taken out of every address in it: the part between the user's
// ":" and the "@" before the host ("pop3://user@host:995", "//user@server/share/dir").
// Everything else stays as it is.
std::string WithoutPasswords(std::string_view text);

// A face seen through WithoutPasswords: every text it is asked to show loses the
// passwords of the addresses in it; everything else is passed on unchanged.
class PasswordFreeSurfaces : public Surfaces {
  public:
    explicit PasswordFreeSurfaces(Surfaces& face) : face_(face) {}

    void SetStatusText(std::string_view text) override {
        face_.SetStatusText(WithoutPasswords(text));
    }
    void AppendError(std::string_view line) override { face_.AppendError(WithoutPasswords(line)); }
    void SetGauge(int position, std::string_view text) override {
        face_.SetGauge(position, WithoutPasswords(text));
    }
    std::string GaugeText() const override { return face_.GaugeText(); }
    void SetCaption(std::string_view caption) override {
        face_.SetCaption(WithoutPasswords(caption));
    }
    void SetJobListEnabled(bool enabled) override { face_.SetJobListEnabled(enabled); }
    void SelectJobLine(int index) override { face_.SelectJobLine(index); }
    void JobListChanged() override { face_.JobListChanged(); }
    void JobEditorChanged() override { face_.JobEditorChanged(); }
    void EditingChanged() override { face_.EditingChanged(); }
    void SetNextStartText(std::string_view text) override { face_.SetNextStartText(text); }
    void ProcessMessages() override { face_.ProcessMessages(); }
    Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override {
        return face_.Ask(caption, WithoutPasswords(text), buttons);
    }
    std::string PickFolder(std::string_view startFolder) override {
        return face_.PickFolder(startFolder);
    }
    void SetNextFu10Text(std::string_view text) override { face_.SetNextFu10Text(text); }
    void SetConnectedCaption(std::string_view caption) override {
        face_.SetConnectedCaption(caption);
    }
    void SetCancelVisible(bool visible) override { face_.SetCancelVisible(visible); }
    void MinimizeApplication() override { face_.MinimizeApplication(); }
    bool GaugeVisible() const override { return face_.GaugeVisible(); }

  private:
    Surfaces& face_;
};

}  // namespace ferrolin
