// process.cpp - child processes and scratch folders for end-to-end tests.
#include "tests/support/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The POSIX environment of this process, copied into each child's environment.
extern char** environ;

namespace {

// Copies this environment, then for each extra entry drops every existing entry with the same
// "NAME=" prefix and adds the entry unless it is a bare "NAME="; so "A=1" replaces "A=0", and "A="
// removes A.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& entry : extra) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (auto it = env.begin(); it != env.end();)
            it = it->compare(0, name.size(), name) == 0 ? env.erase(it) : it + 1;
        if (entry.size() > name.size()) env.push_back(entry);
    }
    return env;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& dir, const std::vector<std::string>& env) {
    // The folder and file paths are made before the fork, so parent and child agree on them.
    tmp_ = make_temp_dir("child");
    outPath_ = tmp_ + "/stdout";
    errPath_ = tmp_ + "/stderr";
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    const std::vector<std::string> envStrings = merged_environment(env);
    // argv and envp point into strings that outlive the execve call, and are built before the fork
    // so the child only opens, redirects, changes folder and executes.
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 126 for a failure before execve and 127 for execve returning, so a test can tell set-up
        // from launch failures by the exit status.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        // A job started from a script may inherit ignored signals; the program expects defaults.
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // A child not yet reaped is killed and waited for, so none is left running or unreaped; the
    // captured output goes with tmp_.
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &rawStatus_, 0);
    }
    remove_tree(tmp_);
}

bool ChildProcess::running() {
    if (reaped_) return false;
    const pid_t r = waitpid(pid_, &rawStatus_, WNOHANG);
    // WNOHANG returns 0 while the child runs; only a return equal to pid_ marks it reaped, with
    // its status kept in rawStatus_ for wait().
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

void ChildProcess::signal(int sig) {
    // No signal once reaped, since the process id may already belong to another process.
    if (!reaped_) kill(pid_, sig);
}

bool ChildProcess::wait_until_catching(int sig, double timeoutSeconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Read from Linux's /proc status file of the child.
    const std::string statusPath = "/proc/" + std::to_string(pid_) + "/status";
    while (running() && std::chrono::steady_clock::now() < until) {
        // SigCgt: the caught signals as a hexadecimal mask, bit n-1 for signal n.
        std::istringstream status(read_file(statusPath));
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, 7, "SigCgt:") == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1)) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

ProcessResult ChildProcess::wait(double timeoutSeconds) {
    ProcessResult result;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and waited for without WNOHANG, so the result then shows
    // timedOut with signal SIGKILL.
    if (!reaped_) {
        result.timedOut = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &rawStatus_, 0);
        reaped_ = true;
    }
    if (WIFEXITED(rawStatus_)) {
        result.exited = true;
        result.status = WEXITSTATUS(rawStatus_);
    } else if (WIFSIGNALED(rawStatus_)) {
        result.signal = WTERMSIG(rawStatus_);
    }
    // The files are read only after reaping, so they hold everything the child wrote.
    result.out = read_file(outPath_);
    result.err = read_file(errPath_);
    return result;
}

std::string ChildProcess::output_so_far() const {
    return read_file(outPath_);
}

std::string ChildProcess::errors_so_far() const {
    return read_file(errPath_);
}

// The program and its Media folder sit side by side in a fresh folder, as in the folder it was
// built in.
ProgramCopy::ProgramCopy(const std::string& name) : dir_(make_temp_dir("program")) {
    copy_file(bin_dir() + "/" + name, dir_ + "/" + name);
    copy_dir(source_dir() + "/Media", dir_ + "/Media");
    path_ = dir_ + "/" + name;
}

ProgramCopy::~ProgramCopy() {
    remove_tree(dir_);
}

std::string asan_options_without_leak_checks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The new option is appended after any existing ones; with ASAN_OPTIONS unset the entry is
    // "ASAN_OPTIONS=:detect_leaks=0".
    return std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
}

std::string lsan_options_with_display() {
    return "LSAN_OPTIONS=print_suppressions=0:suppressions=" + source_dir() +
           "/tests/support/libdbus_leak.supp";
}

std::string make_temp_dir(const std::string& tag) {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR when it is set and non-empty, else /tmp; a tag of "child" gives for instance
    // "/tmp/qm-child-XXXXXX".
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-" + tag + "-XXXXXX";
    // mkdtemp needs a writable, NUL-terminated buffer, which a std::string's data does not give.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

void remove_tree(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = dir + "/" + name;
            struct stat st;
            // lstat, so a link to a folder is unlinked and not followed; failures are ignored, and
            // a missing folder only makes the final rmdir fail.
            if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                remove_tree(path);
            } else {
                unlink(path.c_str());
            }
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

void copy_file(const std::string& from, const std::string& to) {
    write_file(to, read_file(from));
    struct stat st;
    // Only the permission bits are copied, which keeps a program's executable bit.
    if (stat(from.c_str(), &st) == 0) chmod(to.c_str(), st.st_mode & 07777);
}

void copy_dir(const std::string& from, const std::string& to) {
    // A failing mkdir, for instance for an existing folder, is ignored.
    mkdir(to.c_str(), 0755);
    if (DIR* d = opendir(from.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string path = from + "/" + e->d_name;
            struct stat st;
            // stat follows links; only regular files are copied, so subfolders are skipped.
            if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                copy_file(path, to + "/" + e->d_name);
        }
        closedir(d);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string.
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state covers both a failed open and a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string bin_dir() {
    const char* d = std::getenv("QM_BIN_DIR");
    // Without the variables both fall back to paths relative to the working directory.
    return d ? d : ".";
}

std::string source_dir() {
    const char* d = std::getenv("QM_SOURCE_DIR");
    return d ? d : "..";
}
