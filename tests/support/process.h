// process.h - runs a real program of ours as a child process, for end-to-end tests.
//
// Standard output and error go to files (no pipe can fill up and stall the child); the child
// is always reaped, killed first when a test forgets it or it outlives its time.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessResult {
    bool exited = false;  // ended by exit (status valid), else by a signal or not at all
    int status = -1;
    int signal = 0;
    bool timedOut = false;
    std::string out;
    std::string err;
};

class ChildProcess {
  public:
    // Starts program with args in dir, with the extra environment entries "NAME=value" added to
    // (or replacing) this process's environment. Entries "NAME=" with an empty value unset NAME.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const std::vector<std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    void signal(int sig);
    // Waits until the child catches sig with a handler of its own (SDL turns SIGTERM into a
    // quit event once its start-up has run); false when it ended or timeoutSeconds passed first.
    bool wait_until_catching(int sig, double timeoutSeconds);
    // Waits up to timeoutSeconds for the end; kills the child if it is still running then.
    ProcessResult wait(double timeoutSeconds);
    // What the child has written to standard output and standard error so far.
    std::string output_so_far() const;
    std::string errors_so_far() const;

  private:
    pid_t pid_ = -1;
    std::string tmp_;  // holds the captured output
    std::string outPath_;
    std::string errPath_;
    int rawStatus_ = 0;
    bool reaped_ = false;
};

// A scratch copy of one of our programs with the shipped Media folder beside it, removed with the
// object.
class ProgramCopy {
  public:
    explicit ProgramCopy(const std::string& name);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;
    const std::string& path() const { return path_; }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
    std::string path_;
};

// The ASAN_OPTIONS entry for a child that loads Mesa's OpenGL driver. Mesa leaks at exit and is
// unloaded before a leak check runs, so its reports cannot be told from ours: leak checks stay
// off there (the OpenGL renderer's own leaks are checked in-process by the renderer tests).
std::string asan_options_without_leak_checks();
// The LSAN_OPTIONS entry for a child started with DISPLAY set: libdbus's own leak, when it fails
// to autolaunch a session bus through the display, is not reported (libdbus_leak.supp).
std::string lsan_options_with_display();

// A fresh temporary folder; removed with everything in it by remove_tree.
std::string make_temp_dir(const std::string& tag);
void remove_tree(const std::string& dir);
// Copies a file, keeping its mode; copies a folder's regular files (one level).
void copy_file(const std::string& from, const std::string& to);
void copy_dir(const std::string& from, const std::string& to);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Folder of the built programs and of the sources (from the test environment).
std::string bin_dir();
std::string source_dir();
