#!/usr/bin/env bash
# Sets up and tears down the NTFS test drives; filled in with the drive fixture.
zub_drives_cleanup() { :; }
