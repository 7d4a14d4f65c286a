#!/usr/bin/python3
"""Python's standard smtplib sending COUNT messages, each with a SIZE-byte attachment, over
one connection to 127.0.0.1:PORT; prints the seconds taken (building the messages included)."""
import os
import smtplib
import sys
import time
from email.message import EmailMessage

port, count, size = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
data = os.urandom(size)
start = time.perf_counter()
with smtplib.SMTP("127.0.0.1", port) as client:
    for n in range(count):
        msg = EmailMessage()
        msg["From"] = "billing@example.com"
        msg["To"] = "customer@example.com"
        msg["Subject"] = f"Invoice {n}"
        msg.set_content("Your Business Name - invoice #%d\nAttached File: invoice %d.pdf\n" % (n, n))
        msg.add_attachment(data, maintype="application", subtype="pdf", filename=f"invoice {n}.pdf")
        client.send_message(msg)
print(time.perf_counter() - start)
