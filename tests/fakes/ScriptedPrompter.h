#pragma once

#include "app/Prompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A Prompter that answers from a script. Every question must have been scripted in the order it is asked: an
// unexpected question fails the test, and so does an answer left unused at the end. Messages are only recorded.
class ScriptedPrompter : public rv::Prompter {
public:
    enum Soort { Confirm, AskText, AskSecret, AskNewPassword, ChooseSave, ChooseOpen, ChooseDate };

    struct Vraag {
        Soort soort;
        std::string caption; // caption, or the start folder of a file dialog
        std::string tekst;   // question or prompt, or the proposed file name
    };

    ~ScriptedPrompter() override {
        for (const auto &a : m_antwoorden)
            ADD_FAILURE() << "unused scripted answer for question kind " << a.soort;
    }

    ScriptedPrompter &ja(bool antwoord = true) { return zet(Confirm, antwoord ? "y" : std::optional<std::string>{}); }
    ScriptedPrompter &nee() { return ja(false); }
    ScriptedPrompter &tekst(std::optional<std::string> a) { return zet(AskText, std::move(a)); }
    ScriptedPrompter &geheim(std::string a) { return zet(AskSecret, std::move(a)); }
    ScriptedPrompter &nieuwWachtwoord(std::string a) { return zet(AskNewPassword, std::move(a)); }
    ScriptedPrompter &bewaarAls(std::optional<std::string> pad) { return zet(ChooseSave, std::move(pad)); }
    ScriptedPrompter &open(std::optional<std::string> pad) { return zet(ChooseOpen, std::move(pad)); }
    // A date as "yyyy-MM-dd", or nothing for a cancelled calendar.
    ScriptedPrompter &datum(std::optional<std::string> d) { return zet(ChooseDate, std::move(d)); }

    std::vector<std::string> berichten; // every message, in order
    std::vector<Vraag> vragen;          // every question, in order

    void tell(const std::string &t) override { berichten.push_back(t); }
    bool confirm(const std::string &c, const std::string &v) override { return neem(Confirm, c, v).has_value(); }
    std::optional<std::string> askText(const std::string &c, const std::string &p, const std::string &) override {
        return neem(AskText, c, p);
    }
    rv::Secret askSecret(const std::string &c, const std::string &p) override {
        return rv::Secret(neem(AskSecret, c, p).value_or(""));
    }
    rv::Secret askNewPassword() override { return rv::Secret(neem(AskNewPassword, {}, {}).value_or("")); }
    std::optional<std::string> chooseSaveFile(const std::string &map, const std::string &naam) override {
        return neem(ChooseSave, map, naam);
    }
    std::optional<std::string> chooseOpenFile(const std::string &map, const std::string &naam) override {
        return neem(ChooseOpen, map, naam);
    }

    std::optional<QDate> chooseDate(const QDate &start) override {
        const auto d = neem(ChooseDate, "", start.toString(Qt::ISODate).toStdString());
        if (!d) return std::nullopt;
        return QDate::fromString(QString::fromStdString(*d), Qt::ISODate);
    }

private:
    struct Antwoord {
        Soort soort;
        std::optional<std::string> waarde;
    };

    ScriptedPrompter &zet(Soort s, std::optional<std::string> a) {
        m_antwoorden.push_back({s, std::move(a)});
        return *this;
    }

    std::optional<std::string> neem(Soort s, const std::string &c, const std::string &t) {
        vragen.push_back({s, c, t});
        if (m_antwoorden.empty() || m_antwoorden.front().soort != s) {
            ADD_FAILURE() << "unexpected question kind " << s << ": " << c << " / " << t;
            return std::nullopt;
        }
        auto a = std::move(m_antwoorden.front().waarde);
        m_antwoorden.pop_front();
        return a;
    }

    std::deque<Antwoord> m_antwoorden;
};
