/*
 * Runs one mpv instance and turns its asynchronous answers into callbacks on this object's thread.
 * Callbacks are filed under a tag from one shared counter; mpv returns the tag with its answer,
 * and handle uses it to find the callback. Reply callbacks are removed before they run, while
 * observers stay for further changes. Events arrive by way of a wakeup that queues drain, which
 * then empties mpv's event queue. If mpv could not start, the handle stays null and requests
 * return without calling back.
 */
#include "player/mpv_client.h"

#include "player/mpv_player_detail.h"

#include <QMetaObject>

namespace snipel {

namespace {

// The format decides what data points to; for a string it is a pointer to the char pointer. The
// result is a copy, since mpv's event data lasts only until the next mpv_wait_event. Null data or
// another format gives an invalid QVariant.
QVariant valueOf(mpv_format format, void* data) {
    if (!data)
        return {};
    switch (format) {
    case MPV_FORMAT_DOUBLE:
        return *static_cast<double*>(data);
    case MPV_FORMAT_FLAG:
        return *static_cast<int*>(data) != 0;
    case MPV_FORMAT_INT64:
        return static_cast<qint64>(*static_cast<int64_t*>(data));
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(*static_cast<char**>(data));
    default:
        return {};
    }
}

} // namespace

MpvClient::MpvClient(const Options& options, QObject* parent) : QObject(parent) {
    mpv_ = mpv_create();
    if (!mpv_)
        return;
    // Options go in before mpv_initialize, as some of them have no effect later.
    for (const auto& [name, value] : options)
        mpv_set_option_string(mpv_, name.constData(), value.constData());
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    // Called on mpv's thread: only queue the work for ours.
    mpv_set_wakeup_callback(
        mpv_,
        [](void* self) {
            QMetaObject::invokeMethod(static_cast<MpvClient*>(self), &MpvClient::drain,
                                      Qt::QueuedConnection);
        },
        this);
}

MpvClient::~MpvClient() {
    if (mpv_) {
        // Removed first, so that mpv's thread cannot call into this object while it is being
        // destroyed.
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

void MpvClient::observe(const char* name, mpv_format format, ValueCallback changed) {
    if (!mpv_)
        return;
    const uint64_t tag = nextTag_++;
    observers_[tag] = std::move(changed);
    mpvdetail::check(mpv_observe_property(mpv_, tag, name, format), name);
}

void MpvClient::get(const char* name, mpv_format format, ValueCallback reply) {
    if (!mpv_)
        return;
    const uint64_t tag = nextTag_++;
    replies_[tag] = std::move(reply);
    if (mpv_get_property_async(mpv_, tag, name, format) < 0)
        replies_.erase(tag);
}

void MpvClient::set(const char* name, const QVariant& value, std::function<void(bool)> done) {
    if (!mpv_)
        return;
    // Tag 0 means that nobody waits for the reply. Real tags start at 1, so handle finds no entry
    // for 0 and drops the reply.
    uint64_t tag = 0;
    if (done) {
        tag = nextTag_++;
        commands_[tag] = std::move(done);
    }
    int status = 0;
    // The variant's type picks the mpv format; types not listed go as text. Pointers to locals are
    // enough, as mpv copies the value during the call.
    switch (value.typeId()) {
    case QMetaType::Bool: {
        int flag = value.toBool() ? 1 : 0;
        status = mpv_set_property_async(mpv_, tag, name, MPV_FORMAT_FLAG, &flag);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t n = value.toLongLong();
        status = mpv_set_property_async(mpv_, tag, name, MPV_FORMAT_INT64, &n);
        break;
    }
    case QMetaType::Double: {
        double d = value.toDouble();
        status = mpv_set_property_async(mpv_, tag, name, MPV_FORMAT_DOUBLE, &d);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        const char* s = text.constData();
        status = mpv_set_property_async(mpv_, tag, name, MPV_FORMAT_STRING, &s);
        break;
    }
    }
    mpvdetail::check(status, name);
    // mpv sends no reply to a request it refused at once, so done hears of it here, before set
    // returns.
    if (status < 0 && tag) {
        const auto failed = std::move(commands_[tag]);
        commands_.erase(tag);
        failed(false);
    }
}

void MpvClient::command(const QList<QByteArray>& arguments, std::function<void(bool)> done) {
    if (!mpv_)
        return;
    std::vector<const char*> args;
    for (const QByteArray& a : arguments)
        args.push_back(a.constData());
    // mpv finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    uint64_t tag = 0;
    if (done) {
        tag = nextTag_++;
        commands_[tag] = std::move(done);
    }
    if (mpv_command_async(mpv_, tag, args.data()) < 0) {
        mpvdetail::check(-1, arguments.value(0).constData());
        commands_.erase(tag);
    }
}

void MpvClient::onEvent(mpv_event_id id, EventHandler handler) {
    handlers_[id] = std::move(handler);
}

void MpvClient::drain() {
    // One wakeup may stand for several events, so the loop runs until mpv reports none. The
    // timeout of 0 keeps it from blocking.
    while (mpv_) {
        const mpv_event* ev = mpv_wait_event(mpv_, 0);
        if (ev->event_id == MPV_EVENT_NONE)
            break;
        handle(*ev);
    }
}

void MpvClient::handle(const mpv_event& ev) {
    switch (ev.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(ev.data);
        if (const auto it = observers_.find(ev.reply_userdata); it != observers_.end())
            it->second(valueOf(p->format, p->data));
        break;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto it = replies_.find(ev.reply_userdata);
        if (it == replies_.end())
            break;
        // Moved out and erased before the call, because the callback may call get again, and an
        // insertion into replies_ can invalidate the iterator.
        const ValueCallback reply = std::move(it->second);
        replies_.erase(it);
        const auto* p = static_cast<const mpv_event_property*>(ev.data);
        reply(ev.error >= 0 ? valueOf(p->format, p->data) : QVariant());
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        const auto it = commands_.find(ev.reply_userdata);
        if (it == commands_.end())
            break;
        const auto done = std::move(it->second);
        commands_.erase(it);
        done(ev.error >= 0);
        break;
    }
    default:
        // One handler per event kind: a later onEvent for the same id replaces the earlier one.
        if (const auto it = handlers_.find(ev.event_id); it != handlers_.end())
            it->second(ev);
        break;
    }
}

} // namespace snipel
