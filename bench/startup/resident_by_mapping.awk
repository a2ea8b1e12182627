# Resident memory of a /proc/PID/smaps copy by mapping: the resident kB of each file (anonymous
# mappings together as [anon]), those of 200 kB or more, largest first, then the total. Columns:
# resident, of it private dirty (written: relocated data, heap), and the file.
/^[0-9a-f]+-[0-9a-f]+ / {
    name = NF >= 6 ? $6 : "[anon]"
    sub(/.*\//, "", name)
    next
}
/^Rss:/ { rss[name] += $2; total += $2 }
/^Private_Dirty:/ { dirty[name] += $2; total_dirty += $2 }
END {
    for (n in rss)
        if (rss[n] >= 200) printf "%8d %8d  %s\n", rss[n], dirty[n], n | "sort -rn"
    close("sort -rn")
    printf "%8d %8d  total (kB resident, of it private dirty)\n", total, total_dirty
}
