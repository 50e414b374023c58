#!/usr/bin/env bash
# Prints the record text of a vault of 10,000 items (100 groups of 100) on standard output, for the benchmarks.
set -euo pipefail
export LC_ALL=C

# The record text as the program writes it: lines end in CR alone, fields indented by tabs. Per item a name of 12
# characters, a URL of 30, a user name of 20, a password of 16 and two note lines of about 60 bytes each; every
# tenth item has an expiry date. Fixed seed, so every run times the same vault.
awk -v groups=100 -v items=100 'BEGIN {
    srand(20240517)
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    printable = ""
    for (c = 33; c <= 126; c++)
        printable = printable sprintf("%c", c)
    nw = split("pincode vraag antwoord klantnummer café rekening Zürich contract verloopt naïef backup sleutel telefoon adres", words, " ")

    printf "<Header>\r"
    printf "\t<Product: Rudavadu>\r"
    printf "\t<Version: 5.0>\r"
    printf "\t<FileName: vault-10k.zvk>\r"
    printf "\t<FilePath: />\r"
    printf "\t<FileVersion: 5.0>\r"
    printf "\t<Company: Devozod>\r"
    printf "\t<Copyright: Copyright (C) Devozod>\r"
    printf "</Header>\r"
    printf "<Miscellaneous>\r"
    printf "\t<Pincode: 4711>\r"
    printf "</Miscellaneous>\r"
    for (g = 0; g < groups; g++) {
        printf "<Group>\r"
        printf "\t<Name: %s>\r", "Groep " pick(letters, 8)
        for (i = 0; i < items; i++) {
            printf "\t<Item>\r"
            printf "\t\t<Name: %s>\r", pick(letters, 12)
            printf "\t\t<URL: %s>\r", "https://www." pick(letters, 14) ".com"
            printf "\t\t<UserName: %s>\r", pick(letters, 8) "@example.org"
            printf "\t\t<Password: %s>\r", pick(printable, 16)
            printf "\t\t<Tekens: >\r"
            printf "\t\t<Extra: >\r"
            printf "\t\t<LoginSequence: >\r"
            printf "\t\t<ExpireDate: %s>\r", (i % 10 == 0) ? sprintf("%02d-%02d-2027", 1 + i % 28, 1 + g % 12) : "30-12-1899"
            printf "\t\t<Notes>\r"
            printf "\t\t\t<Line: %s>\r", note()
            printf "\t\t\t<Line: %s>\r", note()
            printf "\t\t</Notes>\r"
            printf "\t</Item>\r"
        }
        printf "</Group>\r"
    }
}
function pick(alphabet, n,    s, k) {
    s = ""
    for (k = 0; k < n; k++)
        s = s substr(alphabet, 1 + int(rand() * length(alphabet)), 1)
    return s
}
function note(    s) {
    s = words[1 + int(rand() * nw)]
    while (length(s) < 56)
        s = s " " words[1 + int(rand() * nw)]
    return s
}'
