// Slot groups of the Linux host: each fills its slots and can be reset.
// Only linux_host.cpp and the groups themselves include this.
#pragma once
#include <cstdio>
#include <string>

#include "linux_host.h"

// Kept in a namespace: names such as soundStop would clash with the core's.
namespace linuxhost {

void memoryFill(HostServices &table);

bool filesSetBase(const std::string &posixBase);  // false when it cannot be made or named
void filesFill(HostServices &table);
void filesReset();  // closes open files and searches

void logOpen(const LinuxHostOptions &options);
void logFill(HostServices &table);
void logClose();

void clockStart(bool virtualClock);
void clockFill(HostServices &table);
bool clockIsVirtual();
u64 clockMicros();
// Set on threads the host makes (workers, audio): their hostSleep never moves the virtual clock.
void clockMarkHostThread();

void threadsFill(HostServices &table);
void threadsReset();  // destroys live workers and mutexes

void eventsStart(const LinuxHostOptions &options);
void eventsFill(HostServices &table);
void eventsReset();

bool soundStart(const LinuxHostOptions &options);  // false when the WAV file cannot be made
void soundFill(HostServices &table);
void soundStop();  // stops every buffer, ends the audio thread
// The virtual clock moved: wake the audio thread and wait until it has played up to now.
void soundCatchUp();

void inputFill(HostServices &table);
void inputReset();
void keyboardFill(HostServices &table);
void keyboardReset();

void mathsFill(HostServices &table);

}  // namespace linuxhost
