/*
 * Runs a real mosquitto process for tests. The constructor picks a port, writes the config and,
 * with a username, a password file into the temporary folder, then calls Start, which returns once
 * the port accepts connections. Stop ends the process and resets _pid to -1, the mark for "not
 * running" that both methods check, so repeated calls do nothing. Port and config outlive a Stop,
 * which lets a later Start bring the broker back at the same address. Publish acts as a separate
 * short-lived client with the same login.
 */
#include "support/MosquittoBroker.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace support {

namespace {

using namespace std::chrono_literals;

// Binding with sin_port left at 0 makes the kernel choose an unused port, which getsockname then
// reads back. The probe is closed so that the broker can bind that number itself.
int FreeLoopbackPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return ok;
}

pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which is taken by value so that data() is
    // writable and stays alive through the spawn call.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("could not start " + arguments[0]);
    return pid;
}

}  // namespace

MosquittoBroker::MosquittoBroker(std::string username, std::string password)
    : _username(std::move(username)), _password(std::move(password)), _port(FreeLoopbackPort()) {
    // The library must be initialised before Publish creates a client.
    mosquitto_lib_init();
    // A broker started as root drops to its own user, which must still read these files.
    std::filesystem::permissions(
        _folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                            std::filesystem::perms::others_exec);
    std::ofstream config(_folder.path() / "mosquitto.conf");
    config << "listener " << _port << " 127.0.0.1\n"
           << "persistence false\n"
           << "log_dest none\n";
    if (_username.empty()) {
        config << "allow_anonymous true\n";
    } else {
        auto passwords = (_folder.path() / "passwords").string();
        pid_t tool = Spawn({"mosquitto_passwd", "-b", "-c", passwords, _username, _password});
        int status = 0;
        // The tool must have exited before the next line changes the permissions of the file it
        // creates.
        waitpid(tool, &status, 0);
        std::filesystem::permissions(passwords, std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    }
    // Closing flushes the text to disk before the broker reads it.
    config.close();
    Start();
}

MosquittoBroker::~MosquittoBroker() { Stop(); }

void MosquittoBroker::Start() {
    if (_pid > 0) return;
    _pid = Spawn({"mosquitto", "-c", (_folder.path() / "mosquitto.conf").string()});
    auto deadline = std::chrono::steady_clock::now() + 30s;
    // Spawn returns before the broker listens, so the port is probed every 10 ms until a
    // connection succeeds.
    while (!Accepts(_port)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("mosquitto did not start");
        std::this_thread::sleep_for(10ms);
    }
}

void MosquittoBroker::Stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure that the old process has let go of the port before a
    // following Start uses it again.
    waitpid(_pid, &status, 0);
    _pid = -1;
}

bool MosquittoBroker::Publish(const std::string& topic, const std::string& payload, bool retain) {
    struct State {
        bool published = false;
    } state;
    mosquitto* client = mosquitto_new(nullptr, true, &state);
    if (!_username.empty()) mosquitto_username_pw_set(client, _username.c_str(), _password.c_str());
    // At QoS 1 this callback runs when the broker's acknowledgement arrives. It is called from
    // within mosquitto_loop below, on this same thread, so a plain bool is enough.
    mosquitto_publish_callback_set(
        client, [](mosquitto*, void* self, int) { static_cast<State*>(self)->published = true; });
    bool ok = mosquitto_connect(client, "127.0.0.1", _port, 30) == MOSQ_ERR_SUCCESS &&
              mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                                payload.data(), 1, retain) == MOSQ_ERR_SUCCESS;
    auto deadline = std::chrono::steady_clock::now() + 30s;
    // The loop call does the actual network traffic. Each turn waits at most 50 ms for it, so the
    // deadline is checked regularly.
    while (ok && !state.published && std::chrono::steady_clock::now() < deadline)
        ok = mosquitto_loop(client, 50, 1) == MOSQ_ERR_SUCCESS;
    mosquitto_disconnect(client);
    mosquitto_destroy(client);
    return ok && state.published;
}

}  // namespace support
