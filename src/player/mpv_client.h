#pragma once
// The transport to one mpv instance: its handle and options, its events
// handed from mpv's thread to ours, a table of observed properties, and
// asynchronous get, set and command calls that answer through callbacks.
// It knows nothing of what the properties mean; the player does. Nothing
// here waits for mpv.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>

#include <mpv/client.h>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace snipel {

class MpvClient : public QObject {
    Q_OBJECT
public:
    using Options = std::vector<std::pair<QByteArray, QByteArray>>;
    // A property's value as a double, bool, qint64 or string; invalid when
    // mpv has none (or the call failed).
    using ValueCallback = std::function<void(const QVariant& value)>;
    using EventHandler = std::function<void(const mpv_event& event)>;

    // Creates and starts mpv with the options; available() tells whether it
    // could (mpv refuses to start under a locale with a decimal comma).
    explicit MpvClient(const Options& options, QObject* parent = nullptr);
    ~MpvClient() override;

    bool available() const { return mpv_ != nullptr; }
    mpv_handle* handle() const { return mpv_; }

    // `changed` gets each new value of the property.
    void observe(const char* name, mpv_format format, ValueCallback changed);
    // `reply` gets the property's value, after the events that came before.
    void get(const char* name, mpv_format format, ValueCallback reply);
    // Sets the property: a bool as a flag, an integer, a double, or a
    // string; `done` is told whether mpv took it.
    void set(const char* name, const QVariant& value, std::function<void(bool ok)> done = {});
    // Runs the command; `done` is told whether mpv carried it out.
    void command(const QList<QByteArray>& arguments, std::function<void(bool ok)> done = {});
    // `handler` gets every event of this kind (other than replies and
    // property changes, which go to their callbacks).
    void onEvent(mpv_event_id id, EventHandler handler);

private:
    void drain();
    void handle(const mpv_event& event);

    mpv_handle* mpv_ = nullptr;
    uint64_t nextTag_ = 1;
    std::unordered_map<uint64_t, ValueCallback> observers_;
    std::unordered_map<uint64_t, ValueCallback> replies_;
    // Commands and settings waiting for their reply.
    std::unordered_map<uint64_t, std::function<void(bool)>> commands_;
    std::unordered_map<int, EventHandler> handlers_;
};

} // namespace snipel
